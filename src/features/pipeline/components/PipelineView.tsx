import { lazy, Suspense, useState, type ReactNode } from 'react';
import { useQueryClient } from '@tanstack/react-query';
import { FullAreaLoader } from '../../../components/FullAreaLoader';
import { useAccessRole, useMe } from '../../auth';
import { IntakeRunPanel } from '../intake/components/IntakeRunPanel';
import { usePipelineStaging } from '../api';
import { pendingHolds } from '../model';
import { CaseSubmissionPanel } from './CaseSubmissionPanel';
import { PipelineUploadTab, type PipelineTab } from './PipelineUploadTab';

// The workbench (with the document viewer of its OCR review) loads when it is first opened.
const OperationsWorkbench = lazy(() =>
  import('./OperationsWorkbench').then((m) => ({ default: m.OperationsWorkbench })),
);

const TABS: readonly { id: PipelineTab; label: string }[] = [
  { id: 'upload', label: 'Add documents' },
  { id: 'intake', label: 'Intake' },
  { id: 'workbench', label: 'Workbench' },
];

/** The pipeline page: uploads into cases, cloud-folder intake and the operations workbench. */
export default function PipelineView() {
  const { readOnly } = useAccessRole();
  if (readOnly)
    return (
      <p data-testid="read-only-pipeline" className="p-8 text-center text-row text-kes-muted">
        This access level is limited to authorized read surfaces.
      </p>
    );
  return <PipelinePage />;
}

function PipelinePage() {
  const queryClient = useQueryClient();
  const { me } = useMe();
  const [tab, setTab] = useState<PipelineTab>('upload');
  // Polls on every tab, for the workbench's badge.
  const holds = usePipelineStaging();
  const pending = pendingHolds(holds.data);

  let body: ReactNode;
  if (tab === 'upload')
    body = (
      <>
        {me?.org_id != null && <CaseSubmissionPanel />}
        <PipelineUploadTab queryClient={queryClient} setActiveTab={setTab} />
      </>
    );
  else if (tab === 'intake') body = <IntakeRunPanel />;
  else
    body = (
      <Suspense fallback={<FullAreaLoader label="Loading workbench…" />}>
        <OperationsWorkbench queryClient={queryClient} />
      </Suspense>
    );

  return (
    <div className="h-full overflow-auto">
      <div className="mx-auto flex max-w-6xl flex-col gap-4 p-6">
        <h1 className="text-title font-semibold tracking-tight text-kes-ink">Case intelligence pipeline</h1>
        <nav
          aria-label="Pipeline tabs"
          className="flex gap-1 overflow-x-auto border-b border-kes-border-subtle"
        >
          {TABS.map((t) => (
            <button
              key={t.id}
              type="button"
              aria-pressed={tab === t.id}
              onClick={() => setTab(t.id)}
              className="flex items-center gap-1.5 border-b-2 border-transparent px-3 py-2 text-ui font-medium whitespace-nowrap text-kes-muted hover:text-kes-ink aria-pressed:border-ink-900 aria-pressed:text-kes-ink"
            >
              {t.label}
              {t.id === 'workbench' && pending > 0 && (
                <span className="rounded-full bg-partial px-1.5 py-0.5 font-mono text-badge text-bg">
                  {pending}
                </span>
              )}
            </button>
          ))}
        </nav>
        {body}
      </div>
    </div>
  );
}
