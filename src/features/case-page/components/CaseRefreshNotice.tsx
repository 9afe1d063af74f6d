// Beside a case that stays shown when a later read of it failed.
import { IconSet } from '../../../components/icons';

export const REFRESH_FAILED_TEXT = 'The case endpoint did not return successfully.';

export function CaseRefreshNotice({
  message,
  retrying,
  onRetry,
}: {
  message: string;
  retrying: boolean;
  onRetry: () => void;
}) {
  return (
    <div role="alert" className="flex items-center gap-3 bg-denied-faint px-6 py-2 text-small text-kes-ink">
      <span>
        Showing the case as last loaded. It could not be refreshed:{' '}
        <span className="text-denied">{message}</span>
      </span>
      <button
        type="button"
        onClick={onRetry}
        disabled={retrying}
        className="inline-flex items-center gap-1.5 font-medium underline disabled:opacity-60"
      >
        {retrying && <IconSet.Loader2 aria-hidden="true" className="h-3.5 w-3.5 animate-spin" />}
        Retry
      </button>
    </div>
  );
}
