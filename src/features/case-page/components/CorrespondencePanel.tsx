import { useEffect, useState } from 'react';
import { FullAreaLoader } from '../../../components/FullAreaLoader';
import { apiErrorStatus } from '../../../lib/api';
import { getCaseThread } from '../../cases';
import { CaseThread } from '../../thread';
import { PinnedDocumentsBar } from './PinnedDocumentsBar';
import { RestrictedPanel } from './RestrictedPanel';

type ProbeState = 'loading' | 'ready' | 'restricted' | 'unavailable' | 'error';

export interface CorrespondencePanelProps {
  caseId: number;
  documentIds: readonly number[];
  onRemoveDocument: (id: number) => void;
}

/** One small read first tells whether the case's messages are open to this user at all. */
export function CorrespondencePanel({ caseId, documentIds, onRemoveDocument }: CorrespondencePanelProps) {
  const [attempt, setAttempt] = useState(0);
  const [result, setResult] = useState<{ caseId: number; attempt: number; state: ProbeState } | null>(null);

  useEffect(() => {
    let live = true;
    const settle = (state: ProbeState) => live && setResult({ caseId, attempt, state });
    getCaseThread(caseId, 1).then(
      () => settle('ready'),
      (error: unknown) => {
        const status = apiErrorStatus(error);
        settle(status === 403 || status === 404 ? 'restricted' : status === 503 ? 'unavailable' : 'error');
      },
    );
    return () => {
      live = false;
    };
  }, [caseId, attempt]);

  const state: ProbeState =
    result && result.caseId === caseId && result.attempt === attempt ? result.state : 'loading';
  const restrict = () => setResult({ caseId, attempt, state: 'restricted' });

  if (state === 'loading') return <FullAreaLoader label="Loading correspondence…" />;
  if (state === 'restricted') return <RestrictedPanel />;
  if (state === 'unavailable')
    return (
      <div className="px-6 py-10 text-center">
        <h3 className="text-[14px] font-semibold text-kes-ink">Correspondence is not provisioned</h3>
        <p className="mt-1 text-[12px] text-kes-muted">
          This environment has not enabled the case-message service.
        </p>
      </div>
    );
  if (state === 'error')
    return (
      <div className="flex flex-col items-center gap-2 px-6 py-10 text-center">
        <h3 className="text-[14px] font-semibold text-kes-ink">Correspondence could not load</h3>
        <p className="text-[12px] text-kes-muted">
          The case remains available. Retry this workspace when the connection is ready.
        </p>
        <button
          type="button"
          onClick={() => setAttempt((n) => n + 1)}
          className="mt-1 rounded-md border border-kes-border px-3 py-1.5 text-[12px] font-medium text-kes-ink hover:bg-bg-hover"
        >
          Retry
        </button>
      </div>
    );
  return (
    <div className="flex flex-col">
      <PinnedDocumentsBar documentIds={documentIds} onRemove={onRemoveDocument} />
      <div className="p-3">
        <CaseThread caseId={caseId} documentIds={documentIds} onAccessDenied={restrict} />
      </div>
    </div>
  );
}
