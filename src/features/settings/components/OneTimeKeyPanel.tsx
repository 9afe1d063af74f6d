import type { IssuedCredential } from '../../admin';
import { codexLinesOf } from '../model';
import type { CopiedThing } from '../usePersonalKeys';
import { buttonClass, primaryButtonClass } from './SettingsParts';

export interface OneTimeKeyPanelProps {
  issued: IssuedCredential;
  onCopy: (text: string, what: CopiedThing) => void;
  onStored: () => void;
}

/** The one showing of a new personal key; "I stored it" drops the only copy the page has. */
export function OneTimeKeyPanel({ issued, onCopy, onStored }: OneTimeKeyPanelProps) {
  const codex = codexLinesOf(issued);
  return (
    <div
      role="region"
      aria-label="New personal key"
      className="mt-4 rounded-lg border border-partial/50 bg-partial/10 p-4"
    >
      <p className="text-body font-semibold text-ink-900">Store this key now — it is shown once.</p>
      <code
        data-testid="personal-key-token"
        className="mt-2 block rounded-md bg-ink-900 p-2 font-mono text-small break-all text-ink-fill-foreground select-all"
      >
        {issued.token}
      </code>
      <div className="mt-3 flex flex-wrap gap-2">
        <button type="button" className={buttonClass} onClick={() => onCopy(issued.token, 'API key')}>
          Copy key
        </button>
        {codex && (
          <button
            type="button"
            className={buttonClass}
            onClick={() => onCopy(codex.join('\n'), 'Codex setup')}
          >
            Copy Codex setup
          </button>
        )}
        <button type="button" className={primaryButtonClass} onClick={onStored}>
          I stored it
        </button>
      </div>
    </div>
  );
}
