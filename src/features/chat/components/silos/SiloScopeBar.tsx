import type { ScopeMode, Silo } from '../../model';
import { useChatStore } from '../../store';

export interface SiloScopeBarProps {
  onInspectSilo: (silo: Silo) => void;
  /** What the thread asks about; the chip names it. */
  scope?: ScopeMode;
  /** The pinned documents, when the thread asks about them. */
  documentIds?: readonly number[];
}

function scopeChip(scope: ScopeMode, documentIds: readonly number[]): string {
  if (documentIds.length) return `${documentIds.length} doc${documentIds.length === 1 ? '' : 's'} selected`;
  if (scope === 'docs') return 'Selected documents';
  return scope === 'case' ? 'Entire Case File' : 'Entire portfolio';
}

/** What the next answer draws on, and the armed silos that may join it. */
export function SiloScopeBar({ onInspectSilo, scope = 'portfolio', documentIds = [] }: SiloScopeBarProps) {
  const registry = useChatStore((s) => s.availableSilos);
  const armed = useChatStore((s) => s.armedSilos);
  const armedSilos = registry.filter((silo) => armed.includes(silo.slug));
  const n = armedSilos.length;
  return (
    <div
      role="group"
      aria-label="Answer scope"
      className="flex flex-wrap items-center gap-1.5 border-b border-kes-border-subtle px-3 py-1.5 text-mono-xs"
    >
      <span className="font-medium text-kes-muted">Scope</span>
      <span className="rounded-full bg-bg-muted px-2 py-0.5 text-kes-ink">
        {scopeChip(scope, documentIds)}
      </span>
      {armedSilos.map((silo) => (
        <button
          key={silo.slug}
          type="button"
          title={`Click to inspect ${silo.name} extracted intelligence`}
          onClick={() => onInspectSilo(silo)}
          className="rounded-full border border-accent-soft-border bg-accent-faint px-2 py-0.5 text-kes-accent hover:bg-accent-soft"
        >
          {silo.name}
        </button>
      ))}
      <span className="ml-auto text-kes-muted">
        {n} armed silo{n === 1 ? '' : 's'}
      </span>
    </div>
  );
}
