import { useMemo, useRef, useState, type ReactNode } from 'react';
import { NotInThisBuild } from '../../../components/NotInThisBuild';
import { docIdOf } from '../../../lib/ids';
import { useAccessRole } from '../../auth';
import { caseDocuments, type CaseDocument, type EvidenceCitation } from '../../documents';
import type { CanonicalTruth } from '../../pipeline';
import { DOCUMENTS_VIEW_LABELS, toTimelineItems, type DocumentsView } from '../listing';
import { filterDocuments, normalizeQuery } from '../search';
import { documentIds } from '../selection';
import { useDateCorrections } from '../useDateCorrections';
import { useDocumentSelection } from '../useDocumentSelection';
import { useReprocess } from '../useReprocess';
import { CanonicalStatusStrip } from './CanonicalStatusStrip';
import { DocumentFolders } from './DocumentFolders';
import { DocumentRow, type RowActions } from './DocumentRow';
import { DocumentSearchBox } from './DocumentSearchBox';
import { DocumentSelectionToolbar, type HandoffMode } from './DocumentSelectionToolbar';
import { DocumentsTable } from './DocumentsTable';
import { DocumentTimeline } from './DocumentTimeline';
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

/** The Documents tab: the case's documents by folder, date or in a table, with the viewer beside them. */
export default function DocumentsTab(props: DocumentsTabProps) {
  const { caseId, viewingDoc, view, query, onOpen, onCorrected } = props;
  const { readOnly } = useAccessRole();

  const listed = useMemo(() => caseDocuments(props.docs), [props.docs]);
  const dates = useDateCorrections(caseId, listed, onCorrected);
  const docs = dates.docs;
  const allIds = useMemo(() => documentIds(docs), [docs]);
  const visible = useMemo(() => filterDocuments(docs, query), [docs, query]);
  const visibleIds = useMemo(() => documentIds(visible), [visible]);
  const selection = useDocumentSelection(allIds, visibleIds);
  const reprocess = useReprocess();
  const [openFolders, setOpenFolders] = useState<Readonly<Record<string, boolean>>>({});
  const [readingMode, setReadingMode] = useState(false);
  const scrollRef = useRef<HTMLElement>(null);

  const { toggle } = selection;
  const { toggleEditor, closeEditor, focusRestored, saveDate } = dates;
  const actions = useMemo<RowActions>(
    () => ({
      toggleSelected: toggle,
      open: onOpen,
      reprocess: reprocess.reprocess,
      setDate: readOnly ? undefined : saveDate,
      editDate: toggleEditor,
      closeDate: closeEditor,
      dateFocusRestored: focusRestored,
    }),
    [toggle, onOpen, reprocess.reprocess, readOnly, saveDate, toggleEditor, closeEditor, focusRestored],
  );

  const renderRow = (doc: CaseDocument): ReactNode => {
    const id = docIdOf(doc);
    return (
      <DocumentRow
        doc={doc}
        caseId={caseId}
        selected={id !== null && selection.selected.has(id)}
        viewing={id !== null && id === viewingDoc}
        editingDate={id !== null && id === dates.editingId}
        restoreDateFocus={id !== null && id === dates.restoreFocusId}
        reprocess={id === null ? undefined : reprocess.states.get(id)}
        readOnly={readOnly}
        actions={actions}
      />
    );
  };

  const handoff = (mode: HandoffMode) => {
    if (selection.ordered.length === 0) return;
    props.onHandoff(mode, selection.ordered, { view, query });
  };

  const listView = (): ReactNode => {
    if (docs.length === 0) return <p className="py-6 text-center text-[13px] text-kes-muted">No documents</p>;
    if (visible.length === 0)
      return <p className="py-6 text-center text-[13px] text-kes-muted">No documents match “{query}”</p>;
    if (view === 'timeline')
      return (
        <DocumentTimeline
          items={toTimelineItems(visible, (doc) => () => renderRow(doc))}
          scrollRef={scrollRef}
        />
      );
    if (view === 'list')
      return (
        <DocumentsTable
          docs={visible}
          viewingDoc={viewingDoc}
          selectedDocumentIds={selection.selected}
          onToggleSelected={toggle}
          onToggleAllVisible={selection.toggleVisible}
          onOpen={actions.open}
          scrollRef={scrollRef}
        />
      );
    return (
      <DocumentFolders
        docs={visible}
        searching={normalizeQuery(query) !== ''}
        openFolders={openFolders}
        onToggleFolder={(family) => setOpenFolders((open) => ({ ...open, [family]: !open[family] }))}
        renderRow={renderRow}
        scrollRef={scrollRef}
      />
    );
  };

  const viewing = viewingDoc !== null;
  const openDoc = viewing ? (docs.find((doc) => docIdOf(doc) === viewingDoc) ?? null) : null;
  return (
    <div className="flex h-full min-h-0">
      {!(viewing && readingMode) && (
        <section
          ref={scrollRef}
          aria-label="Case documents"
          className={`h-full min-h-0 overflow-y-auto ${viewing ? 'w-full md:w-[36%] md:min-w-[240px] md:shrink-0' : 'w-full'}`}
        >
          <div className="flex flex-col gap-3 p-4 md:p-6">
            <CanonicalStatusStrip truth={props.canonicalTruth} />
            <FileIngestionPanel
              caseId={caseId}
              refreshKey={listed.length}
              docs={docs}
              onOpenDoc={actions.open}
            />
            <PressedButtons
              label="Documents view"
              options={DOCUMENTS_VIEW_LABELS}
              current={view}
              onChange={props.onViewChange}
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
              !readOnly && <NotInThisBuild>The folder intake is not available in this build.</NotInThisBuild>
            ) : (
              <>
                {!readOnly && (
                  <NotInThisBuild>Uploading documents is not available in this build.</NotInThisBuild>
                )}
                <DocumentSearchBox
                  value={query}
                  onChange={props.onQueryChange}
                  matchCount={visible.length}
                  totalCount={docs.length}
                />
                {listView()}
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
          onCorrected={onCorrected}
        />
      )}
    </div>
  );
}
