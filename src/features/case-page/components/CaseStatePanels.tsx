// What the case page shows instead of a case: not found, out of reach, failed, or offline.
import type { ReactNode } from 'react';
import { Link } from 'react-router';
import { RESTRICTED_TEXT, RESTRICTED_TITLE } from './RestrictedPanel';

function Panel({
  title,
  children,
  onRetry,
  retryLabel,
}: {
  title: string;
  children?: ReactNode;
  onRetry?: () => void;
  retryLabel?: string;
}) {
  return (
    <div className="flex h-full flex-col items-center justify-center gap-2 p-8 text-center">
      <h1 className="text-title font-semibold text-kes-ink">{title}</h1>
      {children}
      <div className="mt-2 flex items-center gap-3">
        {onRetry && (
          <button
            type="button"
            onClick={onRetry}
            className="rounded-md bg-ink-900 px-3 py-1.5 text-ui font-medium text-ink-fill-foreground"
          >
            {retryLabel}
          </button>
        )}
        <Link to="/cases" className="text-ui font-medium text-kes-ink underline">
          Back to cases
        </Link>
      </div>
    </div>
  );
}

const textClass = 'max-w-md text-ui text-kes-muted';

export function CaseNotFound() {
  return <Panel title="Case not found" />;
}

export function CaseForbidden() {
  return (
    <Panel title={RESTRICTED_TITLE}>
      <p className={textClass}>{RESTRICTED_TEXT}</p>
    </Panel>
  );
}

export function CaseFailed({ message, onRetry }: { message: string; onRetry: () => void }) {
  return (
    <Panel title="This case failed to load" onRetry={onRetry} retryLabel="Retry">
      <p className={textClass}>{message || 'The case endpoint did not return successfully.'}</p>
    </Panel>
  );
}

export function CaseWaitingForNetwork({ onRetry }: { onRetry: () => void }) {
  return (
    <Panel title="Waiting for connection…" onRetry={onRetry} retryLabel="Retry now">
      <p className={textClass}>The browser reports no network. The case will load when it returns.</p>
    </Panel>
  );
}
