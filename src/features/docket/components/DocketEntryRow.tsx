import { humanizeValue } from '../../../lib/format';
import { acquisitionFailed, entryAction, eventNote } from '../entryRow';
import { docketEntryTitle, formatDocketDate, type DocketEntry } from '../model';
import { Badge, DocketStatusBadge } from './DocketBadges';
import { Spinner } from '../../../components/Spinner';
import { buttonClass } from './tones';

export interface DocketEntryRowProps {
  entry: DocketEntry;
  onAcquire: (entry: DocketEntry) => void;
  acquiring: boolean;
  onOpenDocument: (id: number) => void;
  readOnly: boolean;
}

const present = (value: unknown): value is string | number =>
  value !== null && value !== undefined && value !== '';

function secondaryText(entry: DocketEntry): string | null {
  const { document_name: name, entry_text: text, document_description: description } = entry;
  if (present(name) && present(text) && name !== text) return text;
  return present(description) ? description : null;
}

function EntryBadges({ entry }: { entry: DocketEntry }) {
  const related =
    entry.source_is_primary === false && (present(entry.source_case_number) || present(entry.source_caption));
  const linked = present(entry.linked_document_id) ? entry.linked_document_id : null;
  return (
    <div className="mt-1 flex flex-wrap items-center gap-1">
      <Badge>{entry.entry_kind === 'event' ? 'Event' : 'Document'}</Badge>
      {related && (
        <Badge title={entry.source_caption ?? undefined}>
          Related source {entry.source_case_number || entry.source_caption || 'source'}
        </Badge>
      )}
      <DocketStatusBadge status={entry.acquisition_status} />
      <DocketStatusBadge status={entry.queue_status} />
      {present(entry.strategic_priority) && (
        <Badge tone="accent">{humanizeValue(entry.strategic_priority)}</Badge>
      )}
      {present(entry.motion_sequence) && <Badge>Motion {entry.motion_sequence}</Badge>}
      {linked !== null && <Badge>Document #{linked}</Badge>}
      {entry.acquisition_status === 'acquired' ? (
        <Badge tone="green">Acquired from UniCourt</Badge>
      ) : (
        linked !== null && <Badge tone="green">Matched to existing case file</Badge>
      )}
    </div>
  );
}

function EntryAction({ entry, onAcquire, acquiring, onOpenDocument, readOnly }: DocketEntryRowProps) {
  const action = entryAction(entry, readOnly, acquiring);
  switch (action.kind) {
    case 'open':
      return (
        <button type="button" className={buttonClass} onClick={() => onOpenDocument(action.documentId)}>
          Open doc
        </button>
      );
    case 'none':
      return null;
    case 'retry':
      return (
        <button type="button" className={buttonClass} disabled={action.busy} onClick={() => onAcquire(entry)}>
          {action.busy && <Spinner />}
          Retry acquisition
        </button>
      );
    case 'acquire':
      return (
        <button
          type="button"
          className={buttonClass}
          disabled={action.disabled}
          aria-busy={action.busy || undefined}
          onClick={() => onAcquire(entry)}
        >
          {action.busy && <Spinner />}
          {action.label}
        </button>
      );
  }
}

export function DocketEntryRow(props: DocketEntryRowProps) {
  const { entry } = props;
  const secondary = secondaryText(entry);
  const eventOnly = entry.entry_kind === 'event' && !present(entry.linked_document_id);
  return (
    <li className="flex gap-3 border-b border-hairline-row px-3 py-2.5 last:border-b-0">
      <div className="w-[84px] shrink-0 font-mono text-mono-xs text-kes-muted">
        <div>{formatDocketDate(entry.document_filed_date || entry.docket_entry_date)}</div>
        {present(entry.docket_number) && <div>#{entry.docket_number}</div>}
      </div>
      <div className="min-w-0 flex-1">
        <p className="text-ui font-medium text-kes-ink">
          {docketEntryTitle(entry)}
          {secondary && (
            <span className="block font-normal text-kes-muted lg:inline">
              <span className="hidden lg:inline"> — </span>
              {secondary}
            </span>
          )}
        </p>
        <EntryBadges entry={entry} />
        {acquisitionFailed(entry) && present(entry.queue_error) && (
          <p className="mt-1 text-small text-denied">{entry.queue_error}</p>
        )}
      </div>
      <div className="flex shrink-0 flex-col items-end gap-1">
        <EntryAction {...props} />
        {eventOnly && <span className="text-caption text-kes-muted">{eventNote(entry)}</span>}
      </div>
    </li>
  );
}
