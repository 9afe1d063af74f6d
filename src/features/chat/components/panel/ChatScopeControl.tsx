// What the panel's next question draws on: this case, the documents pinned on the case page, or
// the whole portfolio. A radio group with one tab stop; the arrows move and select.
import { useId, useRef, useState, type KeyboardEvent } from 'react';
import { IconSet } from '../../../../components/icons';
import type { ScopeMode } from '../../model';
import { scopeSummary } from '../../scope';

export interface ChatScopeControlProps {
  caseId: number | null;
  caseCaption: string | null;
  documentIds: readonly number[];
  scopeMode: ScopeMode;
  onScopeChange: (mode: ScopeMode) => void;
  onRemoveDocument: (id: number) => void;
}

interface ScopeOption {
  mode: ScopeMode;
  label: string;
  disabled: boolean;
  hint?: string;
}

const NO_PINS_HINT = 'Pin documents from the Documents tab first';

function scopeOptions(caseId: number | null, pinned: number): ScopeOption[] {
  const portfolio: ScopeOption = { mode: 'portfolio', label: 'Across the portfolio', disabled: false };
  if (caseId === null) return [portfolio];
  return [
    { mode: 'case', label: 'This case', disabled: false },
    {
      mode: 'docs',
      label: pinned > 0 ? `Selected documents (${pinned})` : 'Selected documents',
      disabled: pinned === 0,
      hint: pinned === 0 ? NO_PINS_HINT : undefined,
    },
    portfolio,
  ];
}

const SCOPE_ICONS = { case: IconSet.Briefcase, docs: IconSet.Files, portfolio: IconSet.Globe } as const;

/** The enabled option a key moves to from `at`, wrapping around; null for other keys. */
function movedTo(key: string, at: number, options: readonly ScopeOption[]): number | null {
  const enabled = options.flatMap((option, index) => (option.disabled ? [] : [index]));
  if (enabled.length === 0) return null;
  const here = enabled.indexOf(at);
  switch (key) {
    case 'ArrowRight':
    case 'ArrowDown':
      return enabled[(here + 1) % enabled.length]!;
    case 'ArrowLeft':
    case 'ArrowUp':
      return enabled[(here - 1 + enabled.length) % enabled.length]!;
    case 'Home':
      return enabled[0]!;
    case 'End':
      return enabled[enabled.length - 1]!;
    default:
      return null;
  }
}

export function ChatScopeControl({
  caseId,
  caseCaption,
  documentIds,
  scopeMode,
  onScopeChange,
  onRemoveDocument,
}: ChatScopeControlProps) {
  const [expanded, setExpanded] = useState(false);
  const optionsId = useId();
  const radios = useRef<(HTMLButtonElement | null)[]>([]);
  const options = scopeOptions(caseId, documentIds.length);
  const Icon = SCOPE_ICONS[scopeMode];

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const at = options.findIndex((option) => option.mode === scopeMode);
    const next = movedTo(event.key, at, options);
    if (next === null) return;
    event.preventDefault();
    onScopeChange(options[next]!.mode);
    radios.current[next]?.focus();
  };

  return (
    <section
      aria-label="Ask Velbrook scope"
      className="shrink-0 border-t border-kes-border-subtle px-3 py-2 text-small"
    >
      <button
        type="button"
        aria-expanded={expanded}
        aria-controls={optionsId}
        onClick={() => setExpanded((open) => !open)}
        className="flex w-full items-center gap-2 rounded-md px-1.5 py-1 text-left text-kes-ink hover:bg-bg-hover"
      >
        <Icon aria-hidden="true" className="h-3.5 w-3.5 shrink-0 text-kes-muted" />
        {/* Named by what it does, then the scope it shows. */}
        <span className="sr-only">Scope for the next question:</span>{' '}
        <span className="min-w-0 flex-1 truncate">
          {scopeSummary(scopeMode, caseCaption, documentIds.length)}
        </span>
        <span aria-hidden="true" className="text-caption text-kes-muted">
          Scope
        </span>
        <IconSet.ChevronDown
          aria-hidden="true"
          className={`h-3.5 w-3.5 text-kes-muted transition-transform ${expanded ? 'rotate-180' : ''}`}
        />
      </button>
      {expanded && (
        <div
          id={optionsId}
          role="radiogroup"
          aria-label="Scope options"
          onKeyDown={onKeyDown}
          className="mt-1.5 flex flex-col gap-0.5"
        >
          {options.map((option, index) => {
            const checked = option.mode === scopeMode;
            const hintId = option.hint ? `${optionsId}-${option.mode}-hint` : undefined;
            return (
              <div key={option.mode} className="flex flex-col">
                <button
                  ref={(element) => {
                    radios.current[index] = element;
                  }}
                  type="button"
                  role="radio"
                  aria-checked={checked}
                  aria-describedby={hintId}
                  disabled={option.disabled}
                  tabIndex={checked ? 0 : -1}
                  onClick={() => onScopeChange(option.mode)}
                  className="flex items-center gap-2 rounded-md px-2 py-1 text-left text-kes-ink hover:bg-bg-hover disabled:cursor-not-allowed disabled:opacity-50 aria-checked:bg-kes-accent-soft"
                >
                  <span
                    aria-hidden="true"
                    className={`h-3 w-3 shrink-0 rounded-full border ${checked ? 'border-4 border-accent' : 'border-kes-border'}`}
                  />
                  {option.label}
                </button>
                {hintId && (
                  <span id={hintId} className="pl-7 text-caption text-kes-muted">
                    {option.hint}
                  </span>
                )}
              </div>
            );
          })}
        </div>
      )}
      {scopeMode === 'docs' && (
        <ul aria-label="Documents in scope" className="mt-1.5 flex flex-wrap gap-1.5">
          {documentIds.map((id) => (
            <li
              key={id}
              className="flex items-center gap-1 rounded-full border border-kes-border-subtle py-0.5 pr-1 pl-2 text-caption text-kes-ink"
            >
              #{id}
              <button
                type="button"
                aria-label={`Remove document ${id} from scope`}
                onClick={() => onRemoveDocument(id)}
                className="rounded-full p-0.5 text-kes-muted hover:bg-bg-hover"
              >
                <IconSet.X aria-hidden="true" className="h-3 w-3" />
              </button>
            </li>
          ))}
        </ul>
      )}
      {scopeMode === 'portfolio' && caseId !== null && (
        <p className="mt-1.5 px-1.5 text-mono-xs text-kes-muted">
          Answers will draw on the whole portfolio, not just this case.
        </p>
      )}
    </section>
  );
}
