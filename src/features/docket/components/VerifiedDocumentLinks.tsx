import { Skeleton } from '../../../components/Skeleton';
import { useAccessRole } from '../../auth';
import { groupCandidatesByDocument } from '../links';
import { ALL_KEY, useVerifiedLinks } from '../useVerifiedLinks';
import { CandidateGroupBlock } from './CandidateGroupBlock';
import { LinkAllDialog } from './LinkAllDialog';
import { Spinner } from '../../../components/Spinner';
import { buttonClass } from './tones';

export interface VerifiedDocumentLinksProps {
  caseId: number;
  onOpenDocument: (id: number) => void;
  onLinked: (answer?: unknown) => void;
  autoLoad?: boolean;
  candidateCount?: number | null;
}

/** Matches between unlinked docket rows and documents already in the case; writers only. */
export function VerifiedDocumentLinks(props: VerifiedDocumentLinksProps) {
  const { readOnly } = useAccessRole();
  if (readOnly) return null;
  // A new case, or a change of loading, starts the panel afresh.
  return <LinksPanel key={`${props.caseId}:${props.autoLoad !== false}`} {...props} />;
}

const barClass =
  'flex flex-wrap items-center justify-between gap-2 rounded-md border border-kes-border-subtle bg-kes-surface px-3 py-2';

function LinksPanel({
  caseId,
  onOpenDocument,
  onLinked,
  autoLoad = true,
  candidateCount,
}: VerifiedDocumentLinksProps) {
  const links = useVerifiedLinks(caseId, autoLoad, onLinked);
  const { candidates, loading, requested, error } = links;

  if (!requested && !loading) {
    const count = typeof candidateCount === 'number' && candidateCount > 0 ? candidateCount : null;
    return (
      <section aria-label="Verified document links" className={barClass}>
        <h2 className="text-meta font-semibold text-kes-ink">Verified document links</h2>
        <button type="button" className={buttonClass} onClick={links.load}>
          {count !== null
            ? `${count} candidate match${count === 1 ? '' : 'es'} — review`
            : 'Check verified links'}
        </button>
      </section>
    );
  }
  if (!loading && candidates.length === 0)
    return (
      <section aria-label="Verified document links" className={barClass}>
        <p className={`text-meta ${error ? 'text-denied' : 'text-kes-muted'}`}>
          {error
            ? `Could not check links: ${error}`
            : 'No unlinked docket rows match a document already in this case.'}
        </p>
        <button type="button" className={buttonClass} onClick={links.load}>
          Re-check
        </button>
      </section>
    );

  const groups = groupCandidatesByDocument(candidates);
  const unlinked = candidates.filter((c) => !links.linked.has(c.docket_entry_id)).length;
  return (
    <section
      aria-label="Verified documents already in this case"
      className="flex flex-col gap-2 rounded-md border border-accent-soft-border bg-accent-faint px-3 py-3"
    >
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div className="min-w-0">
          <h2 className="flex items-center gap-2 text-ui font-semibold text-kes-ink">
            Verified documents already in this case
            {loading && <Spinner />}
          </h2>
          <p className="text-small text-kes-muted">
            Every suggestion has corroborating source, docket-number, mirror, or filing-date evidence. Linking
            skips a duplicate UniCourt purchase — one document may cover several mirrored docket rows.
          </p>
        </div>
        {!loading && unlinked > 1 && groups.length > 1 && (
          <button
            type="button"
            className={buttonClass}
            disabled={links.busy.size > 0}
            onClick={() => links.setConfirmOpen(true)}
          >
            {links.busy.has(ALL_KEY) && <Spinner />}
            Link all {unlinked} verified
          </button>
        )}
      </div>
      {error && (
        <p role="alert" className="text-small text-denied">
          {error}
        </p>
      )}
      {loading && (
        <>
          <Skeleton className="h-16 w-full" />
          <Skeleton className="h-16 w-full" />
        </>
      )}
      {groups.map((group) => (
        <CandidateGroupBlock
          key={group.document_id}
          group={group}
          links={links}
          onOpenDocument={onOpenDocument}
        />
      ))}
      {links.confirmOpen && (
        <LinkAllDialog
          count={unlinked}
          onCancel={() => links.setConfirmOpen(false)}
          onConfirm={links.linkAll}
        />
      )}
    </section>
  );
}
