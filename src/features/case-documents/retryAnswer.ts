// What a single-document retry answered. Only a retry the backend says it started (or ran at
// once) counts as one: a refusal, a dismissed document or a retry that itself failed is
// reported as what it is, never as a started retry.
import { detailText } from '../../lib/api';
import { asRecord } from '../../lib/records';

export function isStartedRetry(answer: unknown): boolean {
  const fields = asRecord(answer);
  return fields !== null && fields.ok !== false && fields.status === 'reprocessing';
}

/** The backend's own explanation of a retry that did not start, when it gave one. */
export function retryRefusal(answer: unknown): string | null {
  const fields = asRecord(answer);
  return detailText(fields?.detail) ?? detailText(fields?.reason);
}

export const REPROCESS_UNAVAILABLE = 'Reprocess unavailable — re-upload required';

export type RetryToast = { variant: 'success' | 'error'; text: string };

/** The toast of the ingestion panel's "Retry" and "Keep" for document `id`. */
export function retryToast(id: number, answer: unknown): RetryToast {
  if (isStartedRetry(answer)) return { variant: 'success', text: `Document #${id} retry started` };
  const status = asRecord(answer)?.status;
  const fallback =
    status === 'needs_decision'
      ? `Document #${id} reached its retry limit`
      : `Document #${id} was not retried`;
  return {
    variant: 'error',
    text:
      (status === 'needs_decision' ? detailText(asRecord(answer)?.detail) : retryRefusal(answer)) ?? fallback,
  };
}
