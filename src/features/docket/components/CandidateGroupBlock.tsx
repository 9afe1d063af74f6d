import { formatCandidateDate, tierLabel, type CandidateGroup, type DocketLinkCandidate } from '../links';
import { ALL_KEY, declineKey, groupKey, rowKey, type VerifiedLinks } from '../useVerifiedLinks';
import { Badge } from './DocketBadges';
import { Spinner } from '../../../components/Spinner';
import { buttonClass, primaryButtonClass } from './tones';

export interface CandidateGroupBlockProps {
  group: CandidateGroup;
  links: VerifiedLinks;
  onOpenDocument: (id: number) => void;
}

const present = (value: unknown) => value !== null && value !== undefined && value !== '';

function rowWhere(row: DocketLinkCandidate): string {
  const parts = [
    present(row.docket_number)
      ? `NYSCEF document #${row.docket_number}`
      : `Docket entry #${row.docket_entry_id}`,
    formatCandidateDate(row.docket_filed_date),
  ];
  if (present(row.source_case_number)) parts.push(String(row.source_case_number));
  return parts.join(' · ');
}

function CandidateRow({
  row,
  group,
  links,
}: {
  row: DocketLinkCandidate;
  group: CandidateGroup;
  links: VerifiedLinks;
}) {
  const id = row.docket_entry_id;
  const { busy } = links;
  const disabled =
    busy.has(rowKey(id)) ||
    busy.has(declineKey(id)) ||
    busy.has(groupKey(group.document_id)) ||
    busy.has(ALL_KEY);
  const isLinked = links.linked.has(id);
  const title = row.docket_title || 'Untitled docket document';
  return (
    <li className="flex flex-wrap items-center justify-between gap-2 border-t border-hairline-row py-2 first:border-t-0">
      <div className="min-w-0">
        <p className="text-meta font-medium text-kes-ink">{title}</p>
        <p className="flex flex-wrap items-center gap-x-1.5 text-mono-xs text-kes-muted">
          <span>{rowWhere(row)}</span>
          {present(row.tier) && <Badge tone="green">{tierLabel(row.tier)}</Badge>}
          {(row.signals ?? []).map((signal) => (
            <span key={signal}>· {signal}</span>
          ))}
        </p>
      </div>
      <div className="flex shrink-0 items-center gap-1.5">
        {isLinked ? (
          <>
            <span className="text-small font-medium text-granted">Linked</span>
            <button
              type="button"
              className={buttonClass}
              disabled={disabled}
              onClick={() => links.unlinkRow(id)}
            >
              {busy.has(rowKey(id)) && <Spinner />}
              Unlink
            </button>
          </>
        ) : (
          <>
            <button
              type="button"
              className={buttonClass}
              disabled={disabled}
              onClick={() => links.declineRow(row)}
            >
              {busy.has(declineKey(id)) && <Spinner />}
              Decline
            </button>
            <button
              type="button"
              className={primaryButtonClass}
              disabled={disabled}
              onClick={() => links.linkRow(row)}
            >
              {busy.has(rowKey(id)) && <Spinner />}
              Link
            </button>
          </>
        )}
      </div>
    </li>
  );
}

export function CandidateGroupBlock({ group, links, onOpenDocument }: CandidateGroupBlockProps) {
  const unlinked = group.rows.filter((row) => !links.linked.has(row.docket_entry_id)).length;
  const groupBusy = links.busy.has(groupKey(group.document_id)) || links.busy.has(ALL_KEY);
  const name = group.document_filename || group.document_type || 'Untitled document';
  const date = formatCandidateDate(group.document_date);
  return (
    <section
      aria-label={`Existing document #${group.document_id}`}
      className="rounded-md border border-kes-border-subtle bg-kes-surface px-3 py-2.5"
    >
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div className="min-w-0">
          <p className="text-kicker tracking-wide text-kes-muted uppercase">
            Existing document #{group.document_id}
            {group.rows.length > 1 && ` · matches ${group.rows.length} docket rows`}
          </p>
          <p className="truncate text-ui font-medium text-kes-ink">{name}</p>
          <p className="text-mono-xs text-kes-muted">
            {date}
            {group.document_type && ` · ${group.document_type}`}
          </p>
        </div>
        <div className="flex shrink-0 items-center gap-1.5">
          <button type="button" className={buttonClass} onClick={() => onOpenDocument(group.document_id)}>
            Review
          </button>
          {unlinked > 1 && (
            <button
              type="button"
              className={buttonClass}
              disabled={links.busy.size > 0}
              onClick={() => links.linkGroup(group)}
            >
              {groupBusy && <Spinner />}
              Link all {unlinked} rows
            </button>
          )}
        </div>
      </div>
      <ul className="mt-2">
        {group.rows.map((row) => (
          <CandidateRow
            key={`${row.docket_entry_id}:${row.document_id}`}
            row={row}
            group={group}
            links={links}
          />
        ))}
      </ul>
    </section>
  );
}
