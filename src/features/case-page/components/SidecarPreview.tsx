import { DocumentViewer } from '../../documents/components';
import { type DocumentAccessState, type EvidenceCitation } from '../../documents';

/** The viewer's last reported access state, with the document it belongs to. */
export interface PreviewAccess {
  documentId: number | null;
  state: DocumentAccessState;
}

/** The first pinned document in the viewer; a fresh viewer whenever that document changes. */
export function SidecarPreview({
  documentIds,
  evidenceCitation,
  onRemoveDocument,
  onAccessState,
}: {
  documentIds: readonly number[];
  evidenceCitation?: EvidenceCitation | null;
  onRemoveDocument: (id: number) => void;
  onAccessState: (access: PreviewAccess) => void;
}) {
  const first = documentIds[0];
  if (first === undefined)
    return (
      <div className="p-4 text-center">
        <p className="text-ui font-medium text-kes-ink">No document selected</p>
        <p className="mt-1 text-small text-kes-muted">
          Select a document from Documents, Docket, or a cited answer to preview it here.
        </p>
      </div>
    );
  return (
    <DocumentViewer
      key={first}
      mode="panel"
      open
      documentId={first}
      evidenceCitation={evidenceCitation}
      onClose={() => onRemoveDocument(first)}
      onAccessStateChange={(state) => onAccessState({ documentId: first, state })}
    />
  );
}
