import type { CaseDocument } from '../../../documents';
import type { SiloDocument } from '../../siloInspection';

interface Props {
  /** The silo's documents of the open case; null without a case record. */
  docs: SiloDocument[] | null;
  onOpenDocument: (docId: number, record: CaseDocument) => void;
}

export function SiloDocumentsTab({ docs, onOpenDocument }: Props) {
  if (docs === null)
    return <p className="text-kes-muted">Open a case to see the documents this silo covers.</p>;
  if (docs.length === 0)
    return <p className="text-kes-muted">No source documents linked to this silo yet.</p>;
  return (
    <ul className="flex flex-col gap-1.5">
      {docs.map((doc, index) => {
        const id = Number(doc.id);
        return (
          <li key={`${String(doc.id)}-${index}`} className="flex items-center gap-2">
            <span className="font-mono text-caption text-kes-muted">#{String(doc.id ?? '')}</span>
            <span className="min-w-0 flex-1">
              <span className="block truncate text-kes-ink">{doc.name}</span>
              <span className="block text-caption text-kes-muted">
                {doc.type}
                {doc.date && ` · ${doc.date}`}
              </span>
            </span>
            <button
              type="button"
              aria-label={`View ${doc.name}`}
              disabled={!Number.isSafeInteger(id) || id < 1}
              onClick={() => onOpenDocument(id, doc.record as CaseDocument)}
              className="rounded-md border border-kes-border px-2 py-0.5 text-mono-xs hover:bg-bg-hover disabled:opacity-50"
            >
              View
            </button>
          </li>
        );
      })}
    </ul>
  );
}
