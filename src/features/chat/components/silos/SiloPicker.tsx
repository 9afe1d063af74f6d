import { useId } from 'react';
import { useChatStore } from '../../store';
import type { Silo } from '../../model';
import { useSiloRegistry } from './useSiloRegistry';

export interface SiloPickerProps {
  compact?: boolean;
  /** The sidecar's status section instead of the composer's inline toggles. */
  showStatus?: boolean;
}

const INLINE_HINT =
  'Armed silos give the model on-demand lookup tools — intelligence enters the answer only when the model queries a silo.';

function useArming() {
  const armed = useChatStore((s) => s.armedSilos);
  const toggleSilo = useChatStore((s) => s.toggleSilo);
  return {
    isArmed: (silo: Silo) => armed.includes(silo.slug),
    toggle: (silo: Silo) => toggleSilo(silo.slug),
  };
}

function InlinePicker({ compact }: { compact: boolean }) {
  const { silos } = useSiloRegistry();
  const { isArmed, toggle } = useArming();
  const active = silos.filter((silo) => silo.active === true);
  if (active.length === 0) return null;
  return (
    <div role="group" aria-label="Intelligence silos" className="flex flex-wrap items-center gap-1">
      {!compact && (
        <span title={INLINE_HINT} className="text-caption font-medium text-kes-muted">
          Silos
        </span>
      )}
      {active.map((silo) => (
        <button
          key={silo.slug}
          type="button"
          aria-pressed={isArmed(silo)}
          title={`${isArmed(silo) ? 'Disarm' : 'Arm'} ${silo.name}`}
          onClick={() => toggle(silo)}
          className="rounded-full border border-kes-border-subtle px-2 py-0.5 text-caption text-kes-muted hover:bg-bg-hover aria-pressed:border-kes-accent aria-pressed:bg-accent-faint aria-pressed:text-kes-accent"
        >
          {silo.name}
        </button>
      ))}
    </div>
  );
}

function StatusSection() {
  const { silos, state, retry } = useSiloRegistry();
  const { isArmed, toggle } = useArming();
  const titleId = useId();
  let body;
  if (state === 'loading') body = <p className="text-kes-muted">Loading intelligence libraries…</p>;
  else if (state === 'error')
    body = (
      <div className="flex flex-col items-start gap-1.5">
        <p role="alert" className="text-denied">
          Intelligence libraries could not be verified.
        </p>
        <button
          type="button"
          onClick={retry}
          className="rounded-md border border-kes-border px-2 py-0.5 text-small hover:bg-bg-hover"
        >
          Retry catalog
        </button>
      </div>
    );
  else if (silos.length === 0)
    body = <p className="text-kes-muted">No intelligence libraries are available for this account.</p>;
  else
    body = (
      <>
        <ul className="flex flex-col gap-1.5">
          {silos.map((silo) => {
            const active = silo.active === true;
            return (
              <li key={silo.slug} className="flex items-start justify-between gap-2">
                <div className="min-w-0">
                  <p className="font-medium text-kes-ink">{silo.name}</p>
                  <p className="text-mono-xs text-kes-muted">
                    {silo.description || (active ? 'Available to Ask Velbrook' : 'Not yet available')}
                  </p>
                </div>
                {active ? (
                  <button
                    type="button"
                    aria-pressed={isArmed(silo)}
                    aria-label={`${isArmed(silo) ? 'Armed for Ask' : 'Arm for Ask'}: ${silo.name}`}
                    onClick={() => toggle(silo)}
                    className="shrink-0 rounded-md border border-kes-border px-2 py-0.5 text-mono-xs hover:bg-bg-hover aria-pressed:border-kes-accent aria-pressed:bg-accent-faint aria-pressed:text-kes-accent"
                  >
                    {isArmed(silo) ? 'Armed for Ask' : 'Arm for Ask'}
                  </button>
                ) : (
                  <span className="shrink-0 text-mono-xs text-kes-faint">Unavailable</span>
                )}
              </li>
            );
          })}
        </ul>
        <p className="mt-2 text-mono-xs text-kes-muted">
          Armed libraries give Ask Velbrook on-demand research tools. They are consulted only when the answer
          calls the library and the completed answer records which libraries ran.
        </p>
      </>
    );
  return (
    <section aria-labelledby={titleId} className="text-meta">
      <h3 id={titleId} className="mb-1.5 text-ui font-semibold text-kes-ink">
        Intelligence libraries
      </h3>
      {body}
    </section>
  );
}

/** Arming of the intelligence silos: inline in the composer, or as the sidecar's status section. */
export function SiloPicker({ compact = false, showStatus = false }: SiloPickerProps) {
  return showStatus ? <StatusSection /> : <InlinePicker compact={compact} />;
}
