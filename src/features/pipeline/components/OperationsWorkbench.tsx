import type { QueryClient } from '@tanstack/react-query';
import { IconSet } from '../../../components/icons';
import { usePipelineStaging } from '../api';
import { pendingHolds } from '../model';
import { ClassificationCleanupPanel } from './ClassificationCleanupPanel';
import { DocumentRecoveryPanel } from './DocumentRecoveryPanel';
import { IntakeHoldsTable } from './IntakeHoldsTable';
import { OcrReviewList } from './OcrReviewList';
import { PipelineStatusTiles } from './PipelineStatusTiles';
import { ProcessingQueueList } from './ProcessingQueueList';
import { WorkbenchSection } from './WorkbenchSection';

/** The "Workbench" tab: live status, portfolio maintenance, holds, the queue and OCR review. */
export function OperationsWorkbench({ queryClient }: { queryClient: QueryClient }) {
  const staging = usePipelineStaging();
  return (
    <div className="flex flex-col gap-4">
      <header>
        <h2 className="text-section-title font-semibold text-kes-ink">Operations workbench</h2>
        <p className="text-ui text-kes-muted">
          Live status, files needing review, the processing queue, and OCR review — all in one place.
        </p>
      </header>
      <WorkbenchSection title="Status" icon={IconSet.Activity}>
        <PipelineStatusTiles />
      </WorkbenchSection>
      <WorkbenchSection
        title="Document recovery"
        icon={IconSet.LifeBuoy}
        description="Push every document that failed or came back unreadable through the full text-recovery cascade, across the whole portfolio."
      >
        <DocumentRecoveryPanel />
      </WorkbenchSection>
      <WorkbenchSection
        title="Classification cleanup"
        icon={IconSet.Sparkles}
        description="Clear the documents that are only waiting because of out-of-date information — sorted before we could read them, or marked as a bad scan that has since been fixed."
      >
        <ClassificationCleanupPanel />
      </WorkbenchSection>
      <WorkbenchSection
        title="Intake holds"
        icon={IconSet.Inbox}
        badge={pendingHolds(staging.data)}
        description="Files held for a human decision before processing — low confidence or near-duplicate. Approve, reject, or reassign."
      >
        <IntakeHoldsTable queryClient={queryClient} />
      </WorkbenchSection>
      <WorkbenchSection
        title="Processing queue"
        icon={IconSet.ListOrdered}
        description="Documents still processing, or failed and worth a retry. Completed and expected no-text files aren't shown."
      >
        <ProcessingQueueList queryClient={queryClient} />
      </WorkbenchSection>
      <WorkbenchSection
        title="OCR review"
        icon={IconSet.ScanText}
        description="Confirm or fix the document type on completed documents. Approve, reject, or change the class — the row leaves the list once you act."
      >
        <OcrReviewList queryClient={queryClient} />
      </WorkbenchSection>
    </div>
  );
}
