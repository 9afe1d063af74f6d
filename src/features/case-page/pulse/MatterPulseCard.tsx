import { IconSet } from '../../../components/icons';
import { formatShortDate } from '../../../lib/format';
import { asRecord } from '../../../lib/records';
import type { RefreshSignal } from '../../../lib/refreshSignal';
import type { CasePulse } from '../../cases';
import { Card, FreshnessBadge } from '../components/Card';
import { useMatterPulse } from './useMatterPulse';

export interface MatterPulseCardProps {
  caseId: number;
  onOpenDoc?: (documentId: number) => void;
  onOpenModules?: () => void;
  refreshSignal?: RefreshSignal | null;
}

type Change = NonNullable<CasePulse['recent_changes']>[number];
type Projection = NonNullable<CasePulse['projection_freshness']>[number];

const CHANGE_KINDS: Readonly<Record<string, string>> = {
  document_added: 'Document',
  snapshot_created: 'Snapshot',
  snapshot_stale: 'Snapshot stale',
  classification_promoted: 'Classification',
};

function text(value: unknown): string {
  return typeof value === 'string' || typeof value === 'number' ? String(value) : '';
}

const listOf = <T,>(value: unknown): T[] =>
  Array.isArray(value) ? value.filter((e): e is T => asRecord(e) !== null) : [];

function SnapshotBox({ snapshot }: { snapshot: CasePulse['snapshot'] }) {
  const s = asRecord(snapshot) ?? {};
  const built = formatShortDate(s.created_at);
  let body;
  if (s.available !== true) body = <p>Snapshot store not active in this environment.</p>;
  else if (s.has_snapshot !== true) body = <p>No application snapshot yet.</p>;
  else
    body = (
      <>
        <div className="flex items-center gap-2">
          <FreshnessBadge stale={s.is_stale === true} />
          <span className="font-mono text-kes-ink">
            v{text(s.version)}
            {built && ` · built ${built}`}
          </span>
        </div>
        {s.is_stale === true && (
          <p className="mt-1">{text(s.stale_reason) || 'Marked stale by newer case material.'}</p>
        )}
      </>
    );
  return (
    <div className="rounded-md border border-kes-border-subtle p-3 text-small text-kes-muted">
      <h3 className="mb-1 text-small font-semibold text-kes-ink">Application snapshot</h3>
      {body}
    </div>
  );
}

function projectionLine(p: Projection): string {
  const rows = typeof p.rows === 'number' ? p.rows : 0;
  const built = formatShortDate(p.last_built_at);
  const evidence = p.stale === true ? formatShortDate(p.latest_assertion_at) : null;
  return [
    `${rows} row${rows === 1 ? '' : 's'}`,
    built && `built ${built}`,
    evidence && `evidence updated ${evidence}`,
  ]
    .filter(Boolean)
    .join(' · ');
}

function ProjectionBox({ projection }: { projection: Projection }) {
  const built = typeof projection.rows === 'number' && projection.rows > 0;
  return (
    <div className="rounded-md border border-kes-border-subtle p-3 text-small text-kes-muted">
      <h3 className="mb-1 text-small font-semibold text-kes-ink">
        {text(projection.projection).replace(/_/g, ' ')}
      </h3>
      {built ? (
        <div className="flex flex-wrap items-center gap-2">
          <FreshnessBadge stale={projection.stale === true} />
          <span>{projectionLine(projection)}</span>
        </div>
      ) : (
        <p>Not built for this case.</p>
      )}
    </div>
  );
}

function ChangeRow({ change, onOpenDoc, onOpenModules }: { change: Change } & MatterPulseCardProps) {
  const kind = text(change.kind);
  const Icon = kind === 'document_added' ? IconSet.FileText : IconSet.Layers;
  const date = formatShortDate(change.at);
  const content = (
    <>
      <Icon aria-hidden="true" className="h-3.5 w-3.5 shrink-0 text-kes-muted" />
      <span className="shrink-0 font-medium text-kes-ink">{CHANGE_KINDS[kind] ?? kind}</span>
      <span className="min-w-0 flex-1 truncate">{text(change.label)}</span>
      {date && <span className="shrink-0 text-caption">{date}</span>}
    </>
  );
  const row = 'flex w-full items-center gap-2 rounded-md px-2 py-1.5 text-left text-small text-kes-muted';
  const documentId = typeof change.document_id === 'number' ? change.document_id : null;
  const opens =
    documentId !== null && onOpenDoc
      ? () => onOpenDoc(documentId)
      : change.snapshot_id != null && onOpenModules
        ? onOpenModules
        : null;
  return (
    <li>
      {opens ? (
        <button type="button" onClick={opens} className={`${row} hover:bg-bg-hover`}>
          {content}
        </button>
      ) : (
        <div className={row}>{content}</div>
      )}
    </li>
  );
}

/** What changed in the case lately, and how fresh its derived views are. */
export function MatterPulseCard(props: MatterPulseCardProps) {
  const { pulse, state, reload } = useMatterPulse(props.caseId, { refreshSignal: props.refreshSignal });
  const changes = listOf<Change>(pulse?.recent_changes);
  return (
    <Card
      title="Matter Pulse"
      action={
        <button
          type="button"
          aria-label="Refresh matter pulse"
          onClick={reload}
          className="inline-flex items-center gap-1 rounded-md px-2 py-1 text-small text-kes-muted hover:bg-bg-hover"
        >
          <IconSet.RefreshCw aria-hidden="true" className="h-3.5 w-3.5" />
          Refresh
        </button>
      }
    >
      {state === 'loading' ? (
        <p role="status" className="text-small text-kes-muted">
          Loading pulse…
        </p>
      ) : state === 'error' ? (
        <p className="text-small text-kes-muted">
          Matter pulse is unavailable right now. The rest of the case is unaffected.
        </p>
      ) : (
        <div className="grid gap-4 md:grid-cols-2">
          <div className="flex flex-col gap-2">
            <SnapshotBox snapshot={pulse?.snapshot} />
            {listOf<Projection>(pulse?.projection_freshness).map((p, i) => (
              <ProjectionBox key={`${text(p.projection)}-${i}`} projection={p} />
            ))}
          </div>
          <div>
            <h3 className="mb-1 text-small font-semibold text-kes-ink">Recent changes</h3>
            {changes.length === 0 ? (
              <p className="text-small text-kes-muted">No recent changes recorded.</p>
            ) : (
              <ul aria-label="Recent changes" className="flex flex-col">
                {changes.map((change, i) => (
                  <ChangeRow key={i} change={change} {...props} />
                ))}
              </ul>
            )}
          </div>
        </div>
      )}
    </Card>
  );
}
