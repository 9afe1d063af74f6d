import { IconSet } from '../../../components/icons';
import type { HumanizedError } from '../model';

export interface ErrorNoticeProps {
  error: HumanizedError | null | undefined;
  testId?: string;
}

/** A humanised error: the plain sentence, and the raw text behind a closed "Technical details". */
export function ErrorNotice({ error, testId }: ErrorNoticeProps) {
  if (!error) return null;
  return (
    <div
      role="alert"
      data-testid={testId}
      className="flex items-start gap-2 rounded-md border border-denied-soft bg-denied-faint px-3 py-2 text-meta text-kes-ink"
    >
      <IconSet.AlertCircle aria-hidden="true" className="mt-0.5 h-4 w-4 shrink-0 text-denied" />
      <div className="min-w-0 flex-1">
        <p>{error.summary}</p>
        {error.detail && (
          <details className="mt-1">
            <summary className="cursor-pointer text-small text-kes-muted">Technical details</summary>
            <pre className="mt-1 font-mono text-mono-xs whitespace-pre-wrap break-words text-kes-muted">
              {error.detail}
            </pre>
          </details>
        )}
      </div>
    </div>
  );
}
