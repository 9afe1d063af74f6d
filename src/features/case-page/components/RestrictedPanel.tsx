import { IconSet } from '../../../components/icons';

export const RESTRICTED_TITLE = 'Not available on your access';
export const RESTRICTED_TEXT = 'Ask a case administrator if you believe this workspace should be available.';

export function RestrictedPanel() {
  return (
    <div className="flex flex-col items-center gap-2 px-6 py-10 text-center">
      <IconSet.Lock aria-hidden="true" className="h-5 w-5 text-kes-muted" />
      <h3 className="text-row font-semibold text-kes-ink">{RESTRICTED_TITLE}</h3>
      <p className="max-w-sm text-small text-kes-muted">{RESTRICTED_TEXT}</p>
    </div>
  );
}
