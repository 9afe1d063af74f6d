// The corrector's lists and keys: which list shows, the highlighted row, and what each key does.
import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent } from 'react';
import { searchTypes, suggestionsFor } from '../classification';
import type { ClassificationAlternative } from '../model';
import { familyLabel, familyOfType, typeAlternatives } from '../taxonomy';

export type CorrectorMode = 'default' | 'family' | 'search';

export interface CorrectorRow {
  type: string;
  confidence?: number;
  tag?: string;
}

function rowsFor(
  mode: CorrectorMode,
  currentType: string,
  query: string,
  alternatives: unknown,
): CorrectorRow[] {
  if (mode === 'family') return typeAlternatives(currentType).map((type) => ({ type }));
  if (mode === 'search')
    return searchTypes(query, currentType).map((type) => ({ type, tag: familyLabel(familyOfType(type)) }));
  return suggestionsFor(alternatives, currentType);
}

export function useCorrectorNavigation(
  currentType: string,
  alternatives: readonly ClassificationAlternative[] | null | undefined,
  apply: (type: string) => void,
  onCancel: () => void,
) {
  const [mode, setMode] = useState<CorrectorMode>('default');
  const [query, setQuery] = useState('');
  const [highlighted, setHighlighted] = useState(0);
  const root = useRef<HTMLDivElement>(null);
  const search = useRef<HTMLInputElement>(null);
  const rows = rowsFor(mode, currentType, query, alternatives);

  const switchMode = (next: CorrectorMode) => {
    setMode(next);
    setQuery('');
    setHighlighted(0);
  };
  const changeQuery = (next: string) => {
    setQuery(next);
    setHighlighted(0);
  };

  // The keys work from the start, and the focus never drops out when a list replaces another.
  useEffect(() => {
    (mode === 'search' ? search.current : root.current)?.focus();
  }, [mode]);

  // Escape anywhere else on the page cancels a corrector that is not in a list of its own.
  const cancel = useRef(onCancel);
  useLayoutEffect(() => {
    cancel.current = onCancel;
  });
  useEffect(() => {
    if (mode !== 'default') return;
    const onKey = (event: globalThis.KeyboardEvent) => {
      if (event.key === 'Escape') cancel.current();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [mode]);

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key === 'Escape') {
      // Never reaches the document viewer, which would close.
      event.stopPropagation();
      if (mode === 'default') onCancel();
      else switchMode('default');
    } else if (event.key === '/' && mode !== 'search') {
      event.preventDefault();
      switchMode('search');
    } else if (rows.length > 0 && (event.key === 'ArrowDown' || event.key === 'ArrowUp')) {
      event.preventDefault();
      setHighlighted((i) => Math.min(rows.length - 1, Math.max(0, i + (event.key === 'ArrowDown' ? 1 : -1))));
    } else if (rows.length > 0 && event.key === 'Enter') {
      event.preventDefault();
      apply(rows[Math.min(highlighted, rows.length - 1)]!.type);
    }
  };

  return { mode, query, changeQuery, highlighted, rows, switchMode, onKeyDown, root, search };
}
