import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { docIdOf, toPositiveId } from '../../../lib/ids';
import { useAccessRole } from '../../auth';
import { afterNextPaint } from '../../../lib/afterNextPaint';
import { caseDocuments, type CaseDocument, type EvidenceCitation } from '../../documents';
import { IntakeRunPanel } from '../../pipeline/components';
import type { CanonicalTruth } from '../../documents';
import { DocumentUploadPanel } from '../../upload/components';
import { DOCUMENTS_VIEW_LABELS, type DocumentsView } from '../listing';
import { filterDocuments } from '../search';
import { documentIds } from '../selection';
import { useDateCorrections } from '../useDateCorrections';
import { useDocumentSelection } from '../useDocumentSelection';
import { useReprocess } from '../useReprocess';
import { CanonicalStatusStrip } from './CanonicalStatusStrip';
import { DocumentList } from './DocumentList';
import type { RowActions } from './DocumentRow';
import { DocumentSearchBox } from './DocumentSearchBox';
import { DocumentSelectionToolbar, type HandoffMode } from './DocumentSelectionToolbar';
import { DocumentViewerColumn } from './DocumentViewerColumn';
import { FileIngestionPanel } from './FileIngestionPanel';
import { PressedButtons } from './PressedButtons';

export interface DocumentsTabProps {
  /** The case id as routed. */
  caseId: string;
  docs: readonly CaseDocument[] | null | undefined;
  canonicalTruth: CanonicalTruth | null | undefined;
  viewingDoc: number | null;
  evidenceCitation: EvidenceCitation | null;
  view: DocumentsView;
  query: string;
  onViewChange: (view: DocumentsView) => void;
  onQueryChange: (query: string) => void;
  onHandoff: (
    mode: HandoffMode,
    documentIds: number[],
    docsState: { view: DocumentsView; query: string },
  ) => void;
  onOpen: (documentId: number) => void;
  onClose: () => void;
  /** Reads the case record again: after a date or type correction, or an upload that reached the server. */
  onCorrected: () => void;
}

interface TypedQuery {
  /** The address's search when the tab last looked. */
  address: string;
  /** What was typed last, while the address holds it or one of the texts typed before it. */
  typed: string | null;
  /** The texts typed, oldest first, that the address may still show on their way to it. */
  sent: readonly string[];
}

/**
 * The search the list shows: what was typed, ahead of the address. A keystroke filters the tab's
 * list alone; the address takes the text once that list has been drawn, so the case page around it
 * renders again after the list rather than before it. An address the tab did not write (back and
 * forward, a hand-off) stands over what was typed.
 */
function useTypedQuery(query: string, onQueryChange: (query: string) => void) {
  const [state, setState] = useState<TypedQuery>({ address: query, typed: null, sent: [] });
  let current = state;
  if (state.address !== query) {
    const own = state.sent.indexOf(query);
    current =
      own < 0
        ? { address: query, typed: null, sent: [] }
        : { address: query, typed: state.typed, sent: state.sent.slice(own + 1) };
    setState(current);
  }
  const type = useCallback(
    (text: string) => setState((s) => ({ ...s, typed: text, sent: [...s.sent, text] })),
    [],
  );
  const report = useRef(onQueryChange);
  useLayoutEffect(() => {
    report.current = onQueryChange;
  });
  const { typed } = current;
  useEffect(() => {
    if (typed === null) return;
    return afterNextPaint(() => report.current(typed));
  }, [typed]);
  return { shown: typed ?? query, type };
}

/** The Documents tab: the case's documents by folder, date or in a table, with the viewer beside them. */
export default function DocumentsTab(props: DocumentsTabProps) {
  const { caseId, viewingDoc, view } = props;
  const { readOnly } = useAccessRole();
  // The case page makes new callbacks on every change of the address (every keystroke of the
  // search); the rows keep the same ones and call the latest.
  const latest = useRef(props);
  useLayoutEffect(() => {
    latest.current = props;
  });
  const open = useCallback((id: number) => latest.current.onOpen(id), []);
  const corrected = useCallback(() => latest.current.onCorrected(), []);
  const search = useTypedQuery(props.query, props.onQueryChange);
  const query = search.shown;
  const { type } = search;
  // The field's echo is drawn first, the list in the frame after it.
  const reportQuery = useCallback((text: string) => afterNextPaint(() => type(text)), [type]);
  const reportView = useCallback(
    (next: DocumentsView) => afterNextPaint(() => latest.current.onViewChange(next)),
    [],
  );

  const listed = useMemo(() => caseDocuments(props.docs), [props.docs]);
  const dates = useDateCorrections(caseId, listed, corrected);
  const docs = dates.docs;
  const allIds = useMemo(() => documentIds(docs), [docs]);
  const visible = useMemo(() => filterDocuments(docs, query), [docs, query]);
  const visibleIds = useMemo(() => documentIds(visible), [visible]);
  const selection = useDocumentSelection(allIds, visibleIds);
  const reprocess = useReprocess(caseId);
  const [readingMode, setReadingMode] = useState(false);
  const scrollRef = useRef<HTMLElement>(null);

  const { toggle } = selection;
  const { toggleEditor, closeEditor, focusRestored, saveDate } = dates;
  const actions = useMemo<RowActions>(
    () => ({
      toggleSelected: toggle,
      open,
      reprocess: reprocess.reprocess,
      setDate: readOnly ? undefined : saveDate,
      editDate: toggleEditor,
      closeDate: closeEditor,
      dateFocusRestored: focusRestored,
    }),
    [toggle, open, reprocess.reprocess, readOnly, saveDate, toggleEditor, closeEditor, focusRestored],
  );

  const handoff = (mode: HandoffMode) => {
    if (selection.ordered.length === 0) return;
    props.onHandoff(mode, selection.ordered, { view, query });
  };

  const viewing = viewingDoc !== null;
  const openDoc = viewing ? (docs.find((doc) => docIdOf(doc) === viewingDoc) ?? null) : null;
  return (
    <div className="flex h-full min-h-0">
      {!(viewing && readingMode) && (
        <section
          ref={scrollRef}
          aria-label="Case documents"
          // A container: beside the viewer the column is narrow, and what stands above the list
          // folds into a line each (`@max-lg:`), so its first documents show above the fold.
          className={`@container h-full min-h-0 overflow-y-auto ${viewing ? 'w-full md:w-[36%] md:min-w-[240px] md:shrink-0' : 'w-full'}`}
        >
          <div className="flex flex-col gap-3 p-4 md:p-6 @max-lg:gap-2 @max-lg:p-3">
            <CanonicalStatusStrip truth={props.canonicalTruth} />
            <FileIngestionPanel caseId={caseId} refreshKey={listed.length} docs={docs} onOpenDoc={open} />
            <PressedButtons
              label="Documents view"
              options={DOCUMENTS_VIEW_LABELS}
              current={view}
              onChange={reportView}
            />
            <DocumentSelectionToolbar
              selectedIds={selection.ordered}
              visibleIds={visibleIds}
              allVisibleSelected={selection.allVisibleSelected}
              onToggleAllVisible={selection.toggleVisible}
              onClear={selection.clear}
              onHandoff={handoff}
              bulkSelectionEnabled={view !== 'intake'}
              readOnly={readOnly}
            />
            {view === 'intake' ? (
              !readOnly && <IntakeRunPanel lockedCaseId={toPositiveId(caseId)} embedded />
            ) : (
              <>
                <DocumentUploadPanel caseId={caseId} onUploaded={corrected} onViewExisting={open} />
                <DocumentSearchBox
                  value={query}
                  onChange={reportQuery}
                  matchCount={visible.length}
                  totalCount={docs.length}
                />
                <DocumentList
                  caseId={caseId}
                  view={view}
                  docs={docs}
                  visible={visible}
                  query={query}
                  selected={selection.selected}
                  viewingDoc={viewingDoc}
                  editingId={dates.editingId}
                  restoreFocusId={dates.restoreFocusId}
                  reprocessStates={reprocess.states}
                  readOnly={readOnly}
                  actions={actions}
                  onToggleAllVisible={selection.toggleVisible}
                  scrollRef={scrollRef}
                />
              </>
            )}
          </div>
        </section>
      )}
      {viewing && (
        <DocumentViewerColumn
          key={viewingDoc}
          documentId={viewingDoc}
          doc={openDoc}
          evidenceCitation={props.evidenceCitation}
          readingMode={readingMode}
          onReadingModeChange={setReadingMode}
          onClose={props.onClose}
          onCorrected={corrected}
        />
      )}
    </div>
  );
}
