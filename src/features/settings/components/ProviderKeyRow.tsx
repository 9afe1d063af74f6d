import { useId, useState, type KeyboardEvent } from 'react';
import { IconSet } from '../../../components/icons';
import {
  providerSourceLabel,
  type ModelProvider,
  type ProviderKeySource,
  type ProviderKeyState,
  type ProviderKeyStatus,
} from '../model';
import { useProviderKeyRow } from '../useProviderKeyRow';
import { buttonClass, inputClass, primaryButtonClass } from './SettingsParts';

const PILL: Record<ProviderKeySource | 'none', string> = {
  user: 'bg-granted/15 text-granted',
  env: 'bg-accent-soft text-accent',
  none: 'bg-bg-muted text-ink-600',
};

export interface ProviderKeyRowProps {
  provider: ModelProvider;
  status: ProviderKeyState;
  onStatus: (status: ProviderKeyStatus) => void;
}

/** One provider: where chat gets its key from, and a write-only field for the user's own. */
export function ProviderKeyRow({ provider, status, onStatus }: ProviderKeyRowProps) {
  const row = useProviderKeyRow({ providerId: provider.id, onStatus });
  const [show, setShow] = useState(false);
  const inputId = useId();
  // No form around the field: a browser's password manager then has no submission to offer saving.
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    row.save();
  };
  return (
    <div role="group" aria-label={provider.label} className="rounded-lg border border-kes-border-subtle p-3">
      <div className="flex flex-wrap items-center gap-2">
        <IconSet.KeyRound aria-hidden="true" className="h-4 w-4 text-ink-600" />
        <label htmlFor={inputId} className="text-body font-semibold text-ink-900">
          {provider.label}
        </label>
        <span
          className={`rounded-full px-2 py-0.5 text-caption font-medium ${PILL[status.source ?? 'none']}`}
        >
          {providerSourceLabel(status.source)}
        </span>
      </div>
      <p className="mt-0.5 text-meta text-ink-700">{provider.description}</p>
      {status.configured && (
        <p className="mt-2 flex items-start gap-1.5 text-meta text-ink-700">
          <IconSet.Info aria-hidden="true" className="mt-0.5 h-3.5 w-3.5 shrink-0" />
          {status.source === 'user'
            ? 'Chat is using your saved key for this provider. The key is encrypted and never displayed after saving.'
            : 'Chat is using the server default until you add your own key.'}
        </p>
      )}
      <div className="mt-2 flex flex-wrap items-center gap-2">
        <div className="flex min-w-0 flex-1 items-center gap-1">
          <input
            id={inputId}
            type={show ? 'text' : 'password'}
            value={row.input}
            onChange={(event) => row.setInput(event.target.value)}
            onKeyDown={onKeyDown}
            placeholder={status.configured ? 'Saved key hidden' : provider.placeholder}
            autoComplete="off"
            autoCorrect="off"
            autoCapitalize="off"
            spellCheck={false}
            data-lpignore="true"
            data-1p-ignore="true"
            className={`${inputClass} font-mono`}
          />
          <button
            type="button"
            aria-label={show ? 'Hide key' : 'Show key'}
            aria-pressed={show}
            onClick={() => setShow((s) => !s)}
            className="rounded-md p-1.5 text-ink-600 hover:bg-bg-hover focus-visible:outline-2 focus-visible:outline-accent"
          >
            {show ? (
              <IconSet.EyeOff aria-hidden="true" className="h-4 w-4" />
            ) : (
              <IconSet.Eye aria-hidden="true" className="h-4 w-4" />
            )}
          </button>
        </div>
        <button type="button" disabled={!row.canSave} onClick={row.save} className={primaryButtonClass}>
          {row.requesting ? (
            'Saving...'
          ) : row.saved ? (
            <>
              <IconSet.Check aria-hidden="true" className="h-3.5 w-3.5" />
              Saved
            </>
          ) : (
            'Save'
          )}
        </button>
        {status.source === 'user' && (
          <button type="button" disabled={row.requesting} onClick={row.remove} className={buttonClass}>
            Remove
          </button>
        )}
      </div>
      {row.error && (
        <p role="alert" className="mt-2 flex items-start gap-1.5 text-meta text-denied">
          <IconSet.CircleAlert aria-hidden="true" className="mt-0.5 h-3.5 w-3.5 shrink-0" />
          {row.error}
        </p>
      )}
    </div>
  );
}
