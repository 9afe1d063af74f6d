import { useState, type ReactNode } from 'react';
import { IconSet } from '../../../components/icons';
import { copyWithToast } from '../clipboard';
import {
  AGENT_CLIENTS,
  STARTER_PROMPT,
  isPortfolioWide,
  setupText,
  type AgentClient,
  type IssuedCredential,
} from '../model';
import { buttonClass, primaryButtonClass } from './AdminParts';

export interface IssuedKeyPanelProps {
  issued: IssuedCredential;
  onDone: () => void;
}

const FIRM_ACCESS = 'The connected agent inherits this firm’s read access and nothing broader.';
const PORTFOLIO_ACCESS =
  'The connected agent reads across the whole portfolio — every firm’s cases and the intelligence silos. Keep it with internal agents.';

function Step({ n, title, children }: { n: string; title: string; children: ReactNode }) {
  return (
    <div className="mt-4">
      <h4 className="mb-2 flex items-center gap-2 text-ui font-semibold text-ink-900">
        <span className="flex h-5 w-5 items-center justify-center rounded-full bg-ink-900 text-caption text-ink-fill-foreground">
          {n}
        </span>
        {title}
      </h4>
      {children}
    </div>
  );
}

/** The one showing of a new key; closing it drops the only copy the page has. */
export function IssuedKeyPanel({ issued, onDone }: IssuedKeyPanelProps) {
  const [client, setClient] = useState<AgentClient>(AGENT_CLIENTS[0]);
  const setup = setupText(issued.connection, client);
  return (
    <div
      role="region"
      aria-label="API key ready"
      className="mt-4 rounded-lg border border-granted/40 bg-bg-tint p-4"
    >
      <div className="flex items-start gap-2">
        <IconSet.CircleCheck aria-hidden="true" className="mt-0.5 h-5 w-5 text-granted" />
        <div>
          <h3 className="text-row font-semibold text-ink-900">API key ready</h3>
          <p className="text-ui text-ink-700">
            Finish the agent handoff now. The plaintext key disappears when this panel closes.
          </p>
        </div>
      </div>
      <Step n="1" title="Store the one-time key">
        <code
          data-testid="issued-key-token"
          className="block rounded-md bg-ink-900 p-2 font-mono text-small break-all text-ink-fill-foreground select-all"
        >
          {issued.token}
        </code>
        <div className="mt-2 flex flex-wrap items-center gap-3">
          <button
            type="button"
            className={buttonClass}
            onClick={() => void copyWithToast(issued.token, 'API key')}
          >
            Copy API key
          </button>
          <span className="text-small text-denied">
            Store this in an approved secret manager. Velbrook keeps only its hash and cannot reveal it again.
          </span>
        </div>
      </Step>
      <Step n="2" title="Connect the agent">
        <div role="group" aria-label="Agent client" className="mb-2 flex flex-wrap gap-1">
          {AGENT_CLIENTS.map((c) => (
            <button
              key={c.id}
              type="button"
              aria-pressed={client.id === c.id}
              onClick={() => setClient(c)}
              className="rounded-md px-2.5 py-1 text-small font-medium text-ink-700 hover:bg-bg-hover aria-pressed:bg-ink-900 aria-pressed:text-ink-fill-foreground"
            >
              {c.label}
            </button>
          ))}
        </div>
        <pre
          aria-label={`${client.label} setup`}
          className="h-[190px] overflow-auto rounded-md bg-[#111827] p-3 font-mono text-small whitespace-pre-wrap text-[#e5e7eb]"
        >
          {setup}
        </pre>
        <div className="mt-2 flex flex-wrap gap-2">
          <button
            type="button"
            className={buttonClass}
            onClick={() => void copyWithToast(setup, `${client.label} setup`)}
          >
            Copy {client.label} setup
          </button>
          <button
            type="button"
            className={buttonClass}
            onClick={() => void copyWithToast(STARTER_PROMPT, 'Agent starter prompt')}
          >
            Copy starter prompt
          </button>
        </div>
      </Step>
      <div className="mt-4 flex flex-wrap items-center justify-between gap-3 border-t border-hairline-row pt-3">
        <p className="text-small text-ink-700">{isPortfolioWide(issued) ? PORTFOLIO_ACCESS : FIRM_ACCESS}</p>
        <button type="button" className={primaryButtonClass} onClick={onDone}>
          Done — I stored the key safely
        </button>
      </div>
    </div>
  );
}
