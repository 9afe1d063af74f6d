import { useEffect, useId, useRef, type KeyboardEvent } from 'react';
import { IconSet } from '../../../components/icons';
import { Spinner } from '../../../components/Spinner';
import { docIdOf } from '../../../lib/ids';
import type { CaseDocument } from '../../documents';
import { exhibitLetter, exhibitName, type ExportFormat } from '../model';
import { useExhibitStore } from '../store';
import { useExhibitExport } from '../useExhibitExport';
import { ExportFooter } from './ExportFooter';

export interface ExhibitBasketDialogProps {
  caseId: number | string;
  docs: readonly CaseDocument[];
  /** Told whether the basket was closed from the keyboard (Escape). */
  onClose: (fromKeyboard?: boolean) => void;
}

const SMALL_BUTTON =
  'rounded p-1 text-kes-muted hover:bg-bg-hover hover:text-kes-ink disabled:opacity-30 disabled:hover:bg-transparent';

function EmptyHowTo() {
  return (
    <div data-testid="exhibit-empty-howto" className="flex flex-col gap-1 text-small text-kes-muted">
      <p>Build an exhibit package from this case's documents.</p>
      <p>Tap the bookmark on any document — in the Documents tab or on a chat citation — to add it here.</p>
      <p>
        Your order sets the exhibit lettering (A, B, C…). Export as a combined PDF or ZIP with a 2-day share
        link.
      </p>
    </div>
  );
}

/** The case's basket: the exhibits in lettering order, and their export. */
export function ExhibitBasketDialog({ caseId, docs, onClose }: ExhibitBasketDialogProps) {
  const basket = useExhibitStore((s) => s.baskets[String(caseId)]);
  const ids = basket ?? [];
  const { moveDoc, removeDoc, clearBasket } = useExhibitStore.getState();
  const state = useExhibitExport(caseId);
  const root = useRef<HTMLDivElement>(null);
  const titleId = useId();
  useEffect(() => root.current?.focus(), []);

  const nameOf = (id: number) =>
    exhibitName(
      docs.find((d) => docIdOf(d) === id),
      id,
    );
  const keyDown = (event: KeyboardEvent) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    event.stopPropagation();
    onClose(true);
  };
  const exportButton = (format: ExportFormat, label: string) => (
    <button
      type="button"
      disabled={state.busy || ids.length === 0}
      onClick={() => state.start(format)}
      className="inline-flex items-center gap-1 rounded-md bg-ink-900 px-2.5 py-1 text-small font-medium text-ink-fill-foreground disabled:opacity-50"
    >
      {state.busy && <Spinner className="h-3 w-3" />}
      {label}
    </button>
  );

  return (
    <div
      ref={root}
      role="dialog"
      aria-label="Exhibit basket"
      tabIndex={-1}
      onKeyDown={keyDown}
      className="absolute top-full right-0 z-40 mt-1 flex w-80 flex-col gap-2 rounded-lg border border-kes-border bg-kes-surface-raised p-3 shadow-lg outline-none"
    >
      <div className="flex items-center justify-between gap-2">
        <h2 id={titleId} className="text-ui font-semibold text-kes-ink">
          {ids.length ? `Exhibits · ${ids.length}` : 'Exhibits'}
          {ids.length > 0 && (
            <span className="ml-2 text-caption font-normal text-kes-muted">order = lettering</span>
          )}
        </h2>
        <button
          type="button"
          aria-label="Close exhibit basket"
          onClick={() => onClose()}
          className={SMALL_BUTTON}
        >
          <IconSet.X aria-hidden="true" className="h-4 w-4" />
        </button>
      </div>
      {ids.length === 0 ? (
        <EmptyHowTo />
      ) : (
        <ol aria-labelledby={titleId} className="flex max-h-64 flex-col gap-1 overflow-y-auto">
          {ids.map((id, index) => {
            const name = nameOf(id);
            return (
              <li key={id} className="flex items-center gap-1.5 text-small">
                <span className="w-7 shrink-0 font-mono font-semibold text-kes-accent">
                  {exhibitLetter(index)}
                </span>
                <span className="min-w-0 flex-1 truncate text-kes-ink" title={name}>
                  {name}
                </span>
                <button
                  type="button"
                  aria-label={`Move ${name} up`}
                  disabled={index === 0}
                  onClick={() => moveDoc(caseId, index, -1)}
                  className={SMALL_BUTTON}
                >
                  <IconSet.ChevronUp aria-hidden="true" className="h-3.5 w-3.5" />
                </button>
                <button
                  type="button"
                  aria-label={`Move ${name} down`}
                  disabled={index === ids.length - 1}
                  onClick={() => moveDoc(caseId, index, 1)}
                  className={SMALL_BUTTON}
                >
                  <IconSet.ChevronDown aria-hidden="true" className="h-3.5 w-3.5" />
                </button>
                <button
                  type="button"
                  aria-label={`Remove ${name} from exhibits`}
                  onClick={() => removeDoc(caseId, id)}
                  className={SMALL_BUTTON}
                >
                  <IconSet.Trash2 aria-hidden="true" className="h-3.5 w-3.5" />
                </button>
              </li>
            );
          })}
        </ol>
      )}
      <ExportFooter state={state} />
      <div className="flex items-center gap-1.5 border-t border-kes-border-subtle pt-2">
        {exportButton('binder', 'PDF binder')}
        {exportButton('zip', 'ZIP')}
        <button
          type="button"
          disabled={state.busy}
          onClick={() => {
            clearBasket(caseId);
            onClose();
          }}
          className="ml-auto rounded-md border border-kes-border px-2.5 py-1 text-small text-kes-ink hover:bg-bg-hover disabled:opacity-50"
        >
          Clear all
        </button>
      </div>
    </div>
  );
}
