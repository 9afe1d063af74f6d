import { docIdOf } from '../../../lib/ids';
import type { CaseDocument } from '../../documents';
import { SHOWN_DOCUMENTS, countLabel, moduleDocumentName, newestDocuments } from '../modules';

export interface ModuleDocumentListProps {
  docs: readonly CaseDocument[];
  onOpenDoc: (documentId: number) => void;
}

/** The module's count and its four newest documents, each opening in the Documents tab. */
export function ModuleDocumentList({ docs, onOpenDoc }: ModuleDocumentListProps) {
  if (docs.length === 0) return <p className="text-meta text-kes-muted">No documents in this module yet.</p>;
  const shown = newestDocuments(docs);
  const more = docs.length - SHOWN_DOCUMENTS;
  return (
    <div className="flex flex-col gap-1.5">
      <p className="text-small text-kes-muted">{countLabel(docs.length)}</p>
      <ul className="flex flex-col gap-0.5">
        {shown.map((doc, i) => {
          const id = docIdOf(doc);
          return (
            <li key={id ?? `no-id-${i}`}>
              <button
                type="button"
                disabled={id === null}
                onClick={() => id !== null && onOpenDoc(id)}
                className="w-full truncate rounded px-1.5 py-1 text-left text-ui text-kes-ink hover:bg-bg-hover disabled:cursor-default disabled:text-kes-muted disabled:hover:bg-transparent"
              >
                {moduleDocumentName(doc)}
              </button>
            </li>
          );
        })}
      </ul>
      {more > 0 && <p className="text-small text-kes-muted">+{more} more in Documents</p>}
    </div>
  );
}
