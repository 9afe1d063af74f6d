import { docIdOf } from '../../../../lib/ids';
import type { CaseRecord } from '../../../cases';
import type { CaseDocument } from '../../../documents';
import type { NewSinceBriefing } from '../../../pipeline';
import { Card } from '../../components/Card';
import { buildLatestUpdates } from '../latestUpdates';

export interface LatestUpdatesProps {
  c: CaseRecord;
  newSince: NewSinceBriefing | null;
  onOpenDocuments: () => void;
  onOpenDoc: (documentId: number) => void;
}

const LINKS_SHOWN = 3;

function documentName(doc: CaseDocument): string {
  return doc.original_filename || doc.filename || `Document #${String(doc.document_id ?? doc.id ?? '')}`;
}

function DocumentLinks({
  documents,
  onOpenDoc,
  onOpenDocuments,
}: Omit<LatestUpdatesProps, 'c' | 'newSince'> & { documents: CaseDocument[] }) {
  const more = documents.length - LINKS_SHOWN;
  return (
    <ul className="mt-1 flex flex-wrap gap-x-3 gap-y-1 text-small">
      {documents.slice(0, LINKS_SHOWN).map((doc, i) => {
        const id = docIdOf(doc);
        const name = documentName(doc);
        return (
          <li key={`${id ?? ''}-${i}`} className="min-w-0 max-w-full">
            <button
              type="button"
              title={name}
              onClick={() => id !== null && onOpenDoc(id)}
              className="max-w-full truncate text-kes-accent hover:underline"
            >
              {name}
            </button>
          </li>
        );
      })}
      {more > 0 && (
        <li>
          <button type="button" onClick={onOpenDocuments} className="text-kes-muted hover:underline">
            +{more} more in Documents
          </button>
        </li>
      )}
    </ul>
  );
}

/** The newest intake, intelligence, search readiness and briefing of the case. */
export function LatestUpdates({ c, newSince, onOpenDocuments, onOpenDoc }: LatestUpdatesProps) {
  return (
    <Card
      title="Latest Updates"
      action={
        <button
          type="button"
          onClick={onOpenDocuments}
          className="rounded-md px-2 py-1 text-small text-kes-muted hover:bg-bg-hover"
        >
          Open Documents
        </button>
      }
    >
      <dl className="flex flex-col divide-y divide-kes-border-subtle">
        {buildLatestUpdates(c, newSince).map((row) => (
          <div key={row.label} className="py-2 first:pt-0 last:pb-0">
            <dt className="text-micro font-medium tracking-wide text-kes-muted uppercase">{row.label}</dt>
            <dd className={`text-ui ${row.accent ? 'text-kes-accent' : 'text-kes-ink'}`}>{row.value}</dd>
            {row.detail && <dd className="text-small text-kes-muted">{row.detail}</dd>}
            {row.documents.length > 0 && (
              <dd>
                <DocumentLinks
                  documents={row.documents}
                  onOpenDoc={onOpenDoc}
                  onOpenDocuments={onOpenDocuments}
                />
              </dd>
            )}
          </div>
        ))}
      </dl>
    </Card>
  );
}
