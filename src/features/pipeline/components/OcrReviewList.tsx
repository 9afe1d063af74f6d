import { useMutation, type QueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { ClassificationSummary, DocumentViewer } from '../../documents/components';
import { pipelineKeys, reviewDocument, usePipelineReview } from '../api';
import { humanizeError } from '../model';
import { ActionFeedback, type ActionOutcome } from './ActionFeedback';
import { OcrReviewCard, reviewType } from './OcrReviewCard';
import { QueryStatus } from './WorkbenchControls';

/** Completed documents whose type should be confirmed: view, approve or reject each. */
export function OcrReviewList({ queryClient }: { queryClient: QueryClient }) {
  const review = usePipelineReview();
  const [feedback, setFeedback] = useState<ActionOutcome | null>(null);
  const [viewing, setViewing] = useState<number | null>(null);

  // The busy card shown is the latest decided.
  const decision = useMutation({
    mutationFn: ({ id, approved }: { id: number; approved: boolean }) => reviewDocument(id, approved),
    onMutate: () => setFeedback(null),
    onSuccess: (_answer, { id, approved }) => {
      void queryClient.invalidateQueries({ queryKey: pipelineKeys.review() });
      void queryClient.invalidateQueries({ queryKey: pipelineKeys.stats() });
      setFeedback({ kind: 'ok', text: `Document #${id} ${approved ? 'approved' : 'rejected'}.` });
    },
    onError: (error, { id, approved }) => {
      const { summary, detail } = humanizeError(error);
      setFeedback({
        kind: 'err',
        text: `${approved ? 'Approve' : 'Reject'} failed for document #${id}: ${summary}`,
        detail,
      });
    },
  });
  const busyId = decision.isPending ? (decision.variables?.id ?? null) : null;
  const decide = (id: number, approved: boolean) => decision.mutate({ id, approved });

  if (!review.isSuccess) return <QueryStatus query={review} loading="Loading reviews…" />;
  const items = review.data;
  const open = viewing === null ? undefined : items.find((item) => item.document_id === viewing);

  return (
    <div className="flex flex-col gap-3">
      <ActionFeedback feedback={feedback} testId="review-action-error" />
      {items.length === 0 ? (
        <p className="text-meta text-kes-muted">No documents pending review</p>
      ) : (
        <ul aria-label="Documents pending review" className="grid gap-2 md:grid-cols-2">
          {items.map((item) => (
            <OcrReviewCard
              key={item.document_id}
              item={item}
              busy={busyId === item.document_id}
              onView={setViewing}
              onDecide={decide}
            />
          ))}
        </ul>
      )}
      <DocumentViewer
        documentId={viewing}
        open={viewing !== null}
        onClose={() => setViewing(null)}
        footerSlot={
          open && (
            <ClassificationSummary
              documentId={open.document_id}
              currentType={reviewType(open)}
              confidence={open.classification_confidence}
              method={open.classification_method}
              alternatives={open.classification_alternatives}
              onCorrected={() => {
                void queryClient.invalidateQueries({ queryKey: pipelineKeys.review() });
                setViewing(null);
              }}
            />
          )
        }
      />
    </div>
  );
}
