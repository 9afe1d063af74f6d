import { memo, useCallback, useMemo, useState, type RefObject } from 'react';
import { docIdOf } from '../../../lib/ids';
import type { CaseDocument } from '../../documents';
import type { DocumentsView } from '../listing';
import { normalizeQuery } from '../search';
import type { ReprocessState } from '../useReprocess';
import { DocumentFolders } from './DocumentFolders';
import { DocumentRow, type RowActions } from './DocumentRow';
import { DocumentsTable } from './DocumentsTable';
import { DocumentTimeline } from './DocumentTimeline';

export interface DocumentListProps {
  caseId: string;
  view: Exclude<DocumentsView, 'intake'>;
  /** Every listed document, and those the search keeps. */
  docs: readonly CaseDocument[];
  visible: readonly CaseDocument[];
  query: string;
  selected: ReadonlySet<number>;
  viewingDoc: number | null;
  editingId: number | null;
  restoreFocusId: number | null;
  reprocessStates: ReadonlyMap<number, ReprocessState>;
  readOnly: boolean;
  actions: RowActions;
  onToggleAllVisible: () => void;
  scrollRef: RefObject<HTMLElement | null>;
}

/**
 * The current view of the documents. It redraws only when what it shows changes, not when the
 * rest of the tab does (the ingestion counts arriving, say).
 */
export const DocumentList = memo(function DocumentList(props: DocumentListProps) {
  const { docs, visible, query, view, actions, scrollRef } = props;
  const [openFolders, setOpenFolders] = useState<Readonly<Record<string, boolean>>>({});
  const toggleFolder = useCallback(
    (family: string) => setOpenFolders((open) => ({ ...open, [family]: !open[family] })),
    [],
  );
  const visibleSet = useMemo(() => new Set(visible), [visible]);

  const renderRow = (doc: CaseDocument) => {
    const id = docIdOf(doc);
    return (
      <DocumentRow
        doc={doc}
        caseId={props.caseId}
        selected={id !== null && props.selected.has(id)}
        viewing={id !== null && id === props.viewingDoc}
        editingDate={id !== null && id === props.editingId}
        restoreDateFocus={id !== null && id === props.restoreFocusId}
        reprocess={id === null ? undefined : props.reprocessStates.get(id)}
        readOnly={props.readOnly}
        actions={actions}
      />
    );
  };

  if (docs.length === 0) return <p className="py-6 text-center text-ui text-kes-muted">No documents</p>;
  if (visible.length === 0)
    return <p className="py-6 text-center text-ui text-kes-muted">No documents match “{query}”</p>;
  if (view === 'timeline')
    return <DocumentTimeline docs={docs} visible={visibleSet} renderRow={renderRow} scrollRef={scrollRef} />;
  if (view === 'list')
    return (
      <DocumentsTable
        docs={docs}
        visible={visibleSet}
        viewingDoc={props.viewingDoc}
        selectedDocumentIds={props.selected}
        onToggleSelected={actions.toggleSelected}
        onToggleAllVisible={props.onToggleAllVisible}
        onOpen={actions.open}
        scrollRef={scrollRef}
      />
    );
  return (
    <DocumentFolders
      docs={docs}
      visible={visibleSet}
      searching={normalizeQuery(query) !== ''}
      openFolders={openFolders}
      onToggleFolder={toggleFolder}
      renderRow={renderRow}
      scrollRef={scrollRef}
    />
  );
});
