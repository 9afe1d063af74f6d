// The four visual themes. The chosen one is the root element's `data-theme`,
// mirrored in local storage so the head script can apply it before the first paint.

export type ThemeId = 'minimal' | 'stock' | 'dark' | 'scotus';

export interface Theme {
  id: ThemeId;
  label: string;
  description: string;
}

export const THEMES: readonly Theme[] = [
  {
    id: 'minimal',
    label: 'Zen Minimal (Brand Default)',
    description:
      'Frameless canvas without box outlines or dividing hairlines — pure background color tone shifts.',
  },
  {
    id: 'stock',
    label: 'Velbrook Light',
    description: 'Warm paper-white surfaces, crisp hairlines, and one interaction accent.',
  },
  { id: 'dark', label: 'Dark (optional)', description: 'An optional low-light workspace.' },
  {
    id: 'scotus',
    label: 'Supreme Court',
    description: 'Print & manuscript — cream paper, bench navy, Century Schoolbook.',
  },
];

export const DEFAULT_THEME: ThemeId = 'minimal';

/** Local storage key; index.html's head script reads the same key. */
export const THEME_STORAGE_KEY = 'kestrin.theme';

export function isThemeId(value: unknown): value is ThemeId {
  return typeof value === 'string' && THEMES.some((theme) => theme.id === value);
}

export function currentTheme(): ThemeId {
  if (typeof document === 'undefined') return DEFAULT_THEME;
  const value = document.documentElement.getAttribute('data-theme');
  return isThemeId(value) ? value : DEFAULT_THEME;
}

/** Sets the theme and remembers it locally; a word that is no theme id changes nothing. */
export function applyTheme(id: unknown): void {
  if (!isThemeId(id)) return;
  document.documentElement.setAttribute('data-theme', id);
  try {
    localStorage.setItem(THEME_STORAGE_KEY, id);
  } catch {
    // Without storage the theme still applies for this page's life.
  }
}

/** Applies the stored theme (else the default) and writes it back. Runs once at boot. */
export function initTheme(): void {
  try {
    const stored = localStorage.getItem(THEME_STORAGE_KEY);
    applyTheme(isThemeId(stored) ? stored : DEFAULT_THEME);
  } catch {
    applyTheme(DEFAULT_THEME);
  }
}

/** The server's stored choice wins over the local one, when it names a theme. */
export function applyServerTheme(prefs: Record<string, unknown> | null | undefined): void {
  const theme = prefs?.theme;
  if (isThemeId(theme) && theme !== currentTheme()) applyTheme(theme);
}
