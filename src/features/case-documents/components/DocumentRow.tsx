import { memo, useEffect, useRef } from 'react';
import { IconSet } from '../../../components/icons';
import { docIdOf } from '../../../lib/ids';
import type { CaseDocument } from '../../documents';
import { ExhibitToggle } from '../../exhibits/components';
import { documentDisplayTitle } from '../displayTitle';
import { rowTypeLabel } from '../listing';
import { needsReprocess } from '../statusBadges';
import type { ReprocessState } from '../useReprocess';
import { DocumentDateCell } from './DocumentDateCell';
import { DocumentDateCorrector } from './DocumentDateCorrector';
import { DocumentStatusBadges } from './DocumentStatusBadges';
import { ReprocessButton } from './ReprocessButton';

/** What the rows do, handed to every row as one object. */
export interface RowActions {
  toggleSelected: (id: number) => void;
  open: (id: number) => void;
  reprocess: (id: number) => void;
  /** Present for users who may correct dates. */
  setDate?: (id: number, date: string) => Promise<void>;
  editDate: (id: number) => void;
  closeDate: () => void;
  dateFocusRestored: () => void;
}

export interface DocumentRowProps {
  doc: CaseDocument;
  caseId: number | string;
  selected: boolean;
  viewing: boolean;
  editingDate: boolean;
  restoreDateFocus: boolean;
  reprocess: ReprocessState | undefined;
  readOnly: boolean;
  actions: RowActions;
}

/** One document in the folders and timeline views. */
export const DocumentRow = memo(function DocumentRow({
  doc,
  caseId,
  selected,
  viewing,
  editingDate,
  restoreDateFocus,
  reprocess,
  readOnly,
  actions,
}: DocumentRowProps) {
  const id = docIdOf(doc);
  const dateButton = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    if (!restoreDateFocus || !dateButton.current) return;
    dateButton.current.focus();
    actions.dateFocusRestored();
  }, [restoreDateFocus, actions]);
  const pages = typeof doc.page_count === 'number' && doc.page_count !== 0 ? doc.page_count : null;
  const trigger = `document-${id}-date-trigger`;
  const corrector = `document-${id}-date-corrector`;

  return (
    <div
      data-document-row={id ?? undefined}
      aria-current={viewing || undefined}
      className={`group border-b border-kes-border-subtle px-3 py-2 ${viewing ? 'bg-accent-faint' : 'hover:bg-bg-hover/60'}`}
    >
      {/* In a narrow column the date goes under the name, which keeps the line's width. */}
      <div className="flex items-start gap-2.5 @max-lg:flex-wrap @max-lg:gap-y-0.5">
        {id !== null ? (
          <input
            type="checkbox"
            aria-label={`Select document ${id}`}
            checked={selected}
            onChange={() => actions.toggleSelected(id)}
            className="mt-1 h-3.5 w-3.5 shrink-0"
          />
        ) : (
          <span className="w-3.5 shrink-0" />
        )}
        {/* Named by what it shows (number and title); its press area covers the whole column, and
            the line below stays out of the name, its badges' titles still shown on pointing. */}
        <div className="relative flex min-w-0 flex-1 flex-col items-start gap-1">
          <button
            type="button"
            disabled={id === null}
            onClick={() => id !== null && actions.open(id)}
            className="flex w-full min-w-0 items-baseline gap-2 text-left after:absolute after:inset-0 disabled:cursor-default"
          >
            <span className="sr-only">Preview</span>{' '}
            <span className="shrink-0 font-mono text-caption text-kes-muted">#{id ?? '—'}</span>
            <span title={doc.filename ?? undefined} className="truncate text-ui font-medium text-kes-ink">
              {documentDisplayTitle(doc)}
            </span>
          </button>
          <span className="pointer-events-none relative flex flex-wrap items-center gap-x-2 gap-y-1 text-mono-xs text-kes-muted">
            <span>{rowTypeLabel(doc)}</span>
            {pages !== null && <span>{pages} pp</span>}
            <span className="pointer-events-auto">
              <DocumentStatusBadges doc={doc} />
            </span>
          </span>
        </div>
        <DocumentDateCell doc={doc} />
        <div className="flex shrink-0 items-center gap-1.5">
          {!readOnly && id !== null && needsReprocess(doc) && (
            <ReprocessButton docId={id} state={reprocess} onReprocess={actions.reprocess} />
          )}
          {actions.setDate && id !== null && (
            <button
              ref={dateButton}
              id={trigger}
              type="button"
              aria-label="Set document date"
              title="Set or correct the document date"
              aria-controls={corrector}
              aria-expanded={editingDate}
              onClick={() => actions.editDate(id)}
              className={`rounded p-1 text-kes-muted hover:bg-bg-hover hover:text-kes-ink focus:opacity-100 group-hover:opacity-100 ${
                editingDate ? 'opacity-100' : 'opacity-0'
              }`}
            >
              <IconSet.CalendarDays aria-hidden="true" className="h-3.5 w-3.5" />
            </button>
          )}
          <ExhibitToggle caseId={caseId} docId={id} />
        </div>
      </div>
      {editingDate && actions.setDate && id !== null && (
        <DocumentDateCorrector
          dialogId={corrector}
          documentId={id}
          currentDate={doc.document_date}
          onSetDate={actions.setDate}
          onClose={actions.closeDate}
        />
      )}
    </div>
  );
});
