import { useNavigate } from 'react-router';
import { recoveryPreviewOptions, startPortfolioRecovery } from '../api';
import {
  decisionSentence,
  recoverableSentence,
  recoveryConfirmLabel,
  recoveryCounts,
  recoveryFeedback,
} from '../maintenance';
import type { RecoveryPreview, RecoveryRunResult } from '../model';
import { ActionFeedback } from './ActionFeedback';
import { SegmentText } from './SegmentText';
import { TwoClickStart } from './TwoClickStart';
import { useMaintenanceRun, type MaintenanceRun } from './useMaintenanceRun';

const startRecovery = () => startPortfolioRecovery({ includeEmptyOcr: true });

/** Sends every failed or unreadable document of the portfolio through text recovery again. */
export function DocumentRecoveryPanel() {
  const run = useMaintenanceRun({ preview: recoveryPreviewOptions, start: startRecovery });
  const navigate = useNavigate();
  return (
    <div className="flex flex-col gap-3 text-ui text-kes-ink">
      <RecoveryPreviewText run={run} onOpenCase={(id) => void navigate(`/cases/${id}?tab=Documents`)} />
      {run.outcome && <ActionFeedback feedback={recoveryFeedback(run.outcome)} testId="recovery-feedback" />}
    </div>
  );
}

function RecoveryPreviewText({
  run,
  onOpenCase,
}: {
  run: MaintenanceRun<RecoveryPreview, RecoveryRunResult>;
  onOpenCase: (caseId: number) => void;
}) {
  if (run.previewError) return <p className="text-denied">{run.previewError}</p>;
  if (!run.preview) return <p className="text-kes-muted">Checking what's outstanding…</p>;
  const counts = recoveryCounts(run.preview);
  if (counts.recoverable === 0 && counts.decision === 0)
    return <p>Every document across the portfolio has been processed. Nothing to recover.</p>;
  return (
    <>
      {counts.recoverable > 0 && (
        <p>
          <SegmentText segments={recoverableSentence(counts)} />
        </p>
      )}
      {counts.decision > 0 && (
        <p data-testid="recovery-decisions">
          <SegmentText segments={decisionSentence(counts.decision)} />
        </p>
      )}
      <p className="text-meta text-kes-muted">
        Each one is retried through the full text-recovery cascade — free extraction first, then Google's
        readers, and the premium Reducto parser only for documents nothing else can read. Photographs, video,
        and anything you've discarded are left alone.
      </p>
      {counts.affected.length > 0 && (
        <div className="flex flex-wrap items-center gap-1.5">
          <span className="text-small text-kes-muted">Affected cases:</span>
          {counts.affected.map((c) => (
            <button
              key={c.caseId}
              type="button"
              onClick={() => onOpenCase(c.caseId)}
              className="rounded-full border border-kes-border-subtle px-2 py-0.5 text-small hover:bg-bg-hover"
            >
              {c.label}
            </button>
          ))}
        </div>
      )}
      {counts.recoverable > 0 && (
        <TwoClickStart
          label="Recover all documents"
          confirmLabel={recoveryConfirmLabel(counts.recoverable)}
          armed={run.armed}
          starting={run.starting}
          onPress={run.press}
          onCancel={run.cancel}
        />
      )}
    </>
  );
}
