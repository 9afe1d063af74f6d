import type { FormEvent } from 'react';
import type { McpCredential } from '../../admin';
import { usePersonalKeys } from '../usePersonalKeys';
import { OneTimeKeyPanel } from './OneTimeKeyPanel';
import { ErrorLine, SettingsSection, inputClass, primaryButtonClass } from './SettingsParts';

function KeyLine({ item, busy, onRevoke }: { item: McpCredential; busy: boolean; onRevoke: () => void }) {
  const scopes = Array.isArray(item.scopes) ? item.scopes.join(', ') : '';
  return (
    <li className="flex items-center gap-3 py-2">
      <div className="min-w-0 flex-1">
        <p className="truncate text-body font-medium text-ink-900">{item.name}</p>
        <p className="truncate font-mono text-mono-xs text-ink-600">
          {item.token_prefix} · {scopes}
        </p>
      </div>
      <span className={item.is_active ? 'text-meta font-medium text-granted' : 'text-meta text-ink-500'}>
        {item.is_active ? 'Active' : 'Revoked'}
      </span>
      {item.is_active && (
        <button
          type="button"
          aria-label={`Revoke ${item.name}`}
          disabled={busy}
          onClick={onRevoke}
          className="rounded-md px-2 py-1 text-meta font-medium text-denied hover:bg-denied-faint focus-visible:outline-2 focus-visible:outline-accent disabled:cursor-not-allowed disabled:opacity-50"
        >
          Revoke
        </button>
      )}
    </li>
  );
}

/** The user's own keys for outside agents, which read with the user's own access. */
export function PersonalAgentKeys() {
  const keys = usePersonalKeys();
  const submit = (event: FormEvent) => {
    event.preventDefault();
    keys.create();
  };
  return (
    <SettingsSection
      title="Local agent access"
      intro="Create a personal Velbrook key for Claude, Codex, or Perplexity. It follows your current role and matter access; account deactivation or an access change revokes it."
    >
      {keys.keys && keys.keys.length > 0 && (
        <ul className="mt-3 divide-y divide-hairline-row">
          {keys.keys.map((item) => (
            <KeyLine key={item.id} item={item} busy={keys.busy} onRevoke={() => keys.revoke(item.id)} />
          ))}
        </ul>
      )}
      <form onSubmit={submit} className="mt-3 flex flex-wrap gap-2">
        <input
          type="text"
          aria-label="Personal key label"
          placeholder="Key label, e.g. MacBook Codex"
          value={keys.label}
          onChange={(event) => keys.setLabel(event.target.value)}
          className={inputClass}
        />
        <button type="submit" disabled={keys.busy || !keys.keys} className={primaryButtonClass}>
          {keys.busy ? 'Working…' : 'Create personal key'}
        </button>
      </form>
      {keys.issued && (
        <OneTimeKeyPanel
          issued={keys.issued}
          onCopy={(text, what) => void keys.copy(text, what)}
          onStored={keys.closeIssued}
        />
      )}
      {keys.error && <ErrorLine message={keys.error} />}
    </SettingsSection>
  );
}
