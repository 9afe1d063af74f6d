// The sidecar's intelligence mode: what the case's intelligence holds, the update button and the
// intelligence libraries the assistant may consult.
import { useId } from 'react';
import { IconSet } from '../../../components/icons';
import { SpinnerButton } from '../../../components/SpinnerButton';
import type { CaseRecord } from '../../cases';
import { SiloPicker } from '../../chat/components';
import {
  analyzedDay,
  intelligenceButtonText,
  intelligenceSummary,
} from '../intelligence/intelligenceSummary';

export interface IntelligencePanelProps {
  caseData: CaseRecord | null;
  onOpenDefense: () => void;
  onUpdate: () => void;
  busy: boolean;
  updating: boolean;
  error: boolean;
  readOnly: boolean;
}

export const UPDATE_FAILED_TEXT = 'Intelligence could not be updated. Retry when the connection is ready.';

function UpdateFailedNotice() {
  return (
    <p role="alert" className="rounded-md border border-partial px-3 py-2 text-small text-kes-ink">
      {UPDATE_FAILED_TEXT}
    </p>
  );
}

function Row({ label, value }: { label: string; value: string }) {
  return (
    <div className="flex justify-between gap-3 py-1">
      <dt className="text-kes-muted">{label}</dt>
      <dd className="text-right font-medium text-kes-ink">{value}</dd>
    </div>
  );
}

export function IntelligencePanel({
  caseData,
  onOpenDefense,
  onUpdate,
  busy,
  updating,
  error,
  readOnly,
}: IntelligencePanelProps) {
  const headingId = useId();
  const summary = intelligenceSummary(caseData);
  const analyzed = analyzedDay(summary.lastAnalyzed);
  const button = readOnly ? null : (
    <SpinnerButton busy={updating} disabled={busy} icon={IconSet.RefreshCw} onClick={onUpdate}>
      {intelligenceButtonText({ updating, busy, failed: error })}
    </SpinnerButton>
  );

  if (!summary.hasIntelligence)
    return (
      <div className="flex flex-col gap-3 text-meta">
        <h3 className="text-row font-semibold text-kes-ink">No case intelligence yet</h3>
        <p className="text-kes-muted">
          {readOnly
            ? 'Nothing has been analyzed for this case yet.'
            : 'Update intelligence after the case has processed documents. Nothing is inferred here from shadow results.'}
        </p>
        {error && <UpdateFailedNotice />}
        {button && <div>{button}</div>}
        <SiloPicker showStatus />
      </div>
    );
  return (
    <div className="flex flex-col gap-3 text-meta">
      <section aria-labelledby={headingId} className="rounded-md border border-kes-border-subtle p-3">
        <h3 id={headingId} className="mb-1 text-ui font-semibold text-kes-ink">
          Current intelligence
        </h3>
        <dl>
          {summary.count !== null && <Row label="Documents analyzed" value={String(summary.count)} />}
          <Row label="Defense briefing" value={summary.hasBriefing ? 'Available' : 'Not generated'} />
          {analyzed && <Row label="Last analyzed" value={analyzed} />}
        </dl>
      </section>
      <SiloPicker showStatus />
      {error && <UpdateFailedNotice />}
      <div className="flex flex-wrap gap-2">
        {summary.hasBriefing && (
          <button
            type="button"
            onClick={onOpenDefense}
            className="inline-flex items-center gap-1.5 rounded-md bg-ink-900 px-2.5 py-1.5 text-small font-medium text-ink-fill-foreground"
          >
            <IconSet.FileText aria-hidden="true" className="h-3.5 w-3.5" />
            Open Defense Brief
          </button>
        )}
        {button}
      </div>
    </div>
  );
}

export default IntelligencePanel;
