import type { CSSProperties } from 'react';
import { IconSet } from '../../../components/icons';
import type { ClassificationAlternative } from '../model';
import { familyColor, familyLabel, familyOfType, typeLabel } from '../taxonomy';
import { TypeRow } from './TypeRow';
import { useCorrectorNavigation } from './useCorrectorNavigation';
import { useTypeCorrection } from './useTypeCorrection';

export interface DocTypeCorrectorProps {
  documentId: number;
  currentType: string;
  alternatives?: readonly ClassificationAlternative[] | null;
  onSuccess: (type: string) => void;
  onCancel: () => void;
  style?: CSSProperties;
}

const ACTION = 'w-full rounded-md px-2 py-1.5 text-left text-small text-kes-ink hover:bg-bg-hover';
const ICON_BUTTON = 'rounded-md p-1 text-kes-muted hover:bg-bg-hover';

/** A keyboard-driven picker of a document's type: the backend's alternatives, the family, or a search. */
export function DocTypeCorrector({
  documentId,
  currentType,
  alternatives,
  onSuccess,
  onCancel,
  style,
}: DocTypeCorrectorProps) {
  const { busy, apply } = useTypeCorrection(documentId, currentType, onSuccess);
  const { mode, query, changeQuery, highlighted, rows, switchMode, onKeyDown, root, search } =
    useCorrectorNavigation(currentType, alternatives, apply, onCancel);
  const family = familyOfType(currentType);

  const list = (empty: string) =>
    rows.length === 0 ? (
      <p className="px-2 py-2 text-small text-kes-muted">{empty}</p>
    ) : (
      <ul className="flex flex-col gap-0.5">
        {rows.map((row, i) => (
          <TypeRow
            key={row.type}
            type={row.type}
            stripe={familyColor(mode === 'family' ? family : familyOfType(row.type))}
            confidence={row.confidence}
            tag={row.tag}
            highlighted={i === highlighted}
            disabled={busy === row.type}
            onChoose={() => void apply(row.type)}
          />
        ))}
      </ul>
    );

  const closeButton = (
    <button type="button" aria-label="Cancel" className={ICON_BUTTON} onClick={onCancel}>
      <IconSet.X aria-hidden="true" className="h-3.5 w-3.5" />
    </button>
  );

  return (
    <div
      ref={root}
      role="dialog"
      aria-label="Correct document type"
      tabIndex={-1}
      onKeyDown={onKeyDown}
      style={{ width: mode === 'search' ? 440 : 320, ...style }}
      className="flex max-h-[min(30rem,70vh)] max-w-full flex-col gap-2 overflow-y-auto rounded-lg border border-kes-border bg-kes-surface-raised p-2 shadow-lg outline-none"
    >
      {mode === 'default' && (
        <>
          <header className="flex items-center gap-2 px-1">
            <p className="min-w-0 flex-1 truncate text-small text-kes-muted">
              {'Currently: '}
              <b className="text-kes-ink">{typeLabel(currentType)}</b>
            </p>
            {closeButton}
          </header>
          <section aria-label="Did you mean…">
            <h4 className="px-2 pb-1 text-kicker font-semibold tracking-wide text-kes-muted uppercase">
              Did you mean…
            </h4>
            {list('No alternatives suggested. Use Family or Search below.')}
          </section>
          <div className="flex flex-col border-t border-kes-border-subtle pt-1">
            <button type="button" className={ACTION} onClick={() => switchMode('family')}>
              Pick from {familyLabel(family)}
            </button>
            <button type="button" className={ACTION} onClick={() => switchMode('search')}>
              Search all types…
            </button>
            {currentType !== 'unclassified' && (
              <button
                type="button"
                className={ACTION}
                disabled={busy === 'unclassified'}
                onClick={() => void apply('unclassified')}
              >
                Mark as Uncategorized
              </button>
            )}
          </div>
          <p className="px-2 text-caption text-kes-muted">
            <kbd>/</kbd> search · <kbd>Esc</kbd> cancel
          </p>
        </>
      )}
      {mode === 'family' && (
        <>
          <header className="flex items-center gap-2 px-1">
            <button
              type="button"
              aria-label="Back"
              className="flex min-w-0 flex-1 items-center gap-1 rounded-md px-1 py-0.5 text-left text-small font-medium text-kes-ink hover:bg-bg-hover"
              onClick={() => switchMode('default')}
            >
              <IconSet.ChevronLeft aria-hidden="true" className="h-3.5 w-3.5 shrink-0" />
              <span className="truncate">{familyLabel(family)}</span>
            </button>
            {closeButton}
          </header>
          {list('No other types in this family.')}
        </>
      )}
      {mode === 'search' && (
        <>
          <header className="flex items-center gap-2">
            <input
              ref={search}
              type="search"
              value={query}
              placeholder="Search all types…"
              aria-label="Search types"
              onChange={(event) => changeQuery(event.target.value)}
              className="min-w-0 flex-1 rounded-md border border-hairline-input bg-kes-surface px-2 py-1 text-small text-kes-ink"
            />
            <button
              type="button"
              className={ICON_BUTTON}
              aria-label="Close search"
              onClick={() => switchMode('default')}
            >
              <IconSet.X aria-hidden="true" className="h-3.5 w-3.5" />
            </button>
          </header>
          {query.trim() !== '' && list(`No types match “${query}”.`)}
        </>
      )}
    </div>
  );
}
