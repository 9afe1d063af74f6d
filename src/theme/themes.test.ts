// @vitest-environment jsdom
import {
  THEMES,
  THEME_STORAGE_KEY,
  applyServerTheme,
  applyTheme,
  currentTheme,
  initTheme,
  isThemeId,
} from './themes';

const root = document.documentElement;

beforeEach(() => {
  localStorage.clear();
  root.removeAttribute('data-theme');
});
afterEach(() => vi.restoreAllMocks());

describe('THEMES', () => {
  it('lists the four themes in order with their labels', () => {
    expect(THEMES.map((t) => [t.id, t.label])).toEqual([
      ['minimal', 'Zen Minimal (Brand Default)'],
      ['stock', 'Velbrook Light'],
      ['dark', 'Dark (optional)'],
      ['scotus', 'Supreme Court'],
    ]);
  });

  it.each([
    ['dark', true],
    ['scotus', true],
    ['sepia', false],
    ['Dark', false],
    ['', false],
    [null, false],
    [3, false],
  ])('isThemeId(%j) is %s', (value, expected) => {
    expect(isThemeId(value)).toBe(expected);
  });
});

describe('currentTheme', () => {
  it.each([
    [null, 'minimal'],
    ['', 'minimal'],
    ['scotus', 'scotus'],
  ])('data-theme %j reads as %s', (attr, expected) => {
    if (attr !== null) root.setAttribute('data-theme', attr);
    expect(currentTheme()).toBe(expected);
  });
});

describe('applyTheme', () => {
  it('sets the attribute and stores the id', () => {
    applyTheme('dark');
    expect(root.dataset.theme).toBe('dark');
    expect(localStorage.getItem(THEME_STORAGE_KEY)).toBe('dark');
  });

  it.each(['sepia', '', undefined, { id: 'dark' }])('changes nothing for %j', (value) => {
    applyTheme('stock');
    applyTheme(value);
    expect(root.dataset.theme).toBe('stock');
    expect(localStorage.getItem(THEME_STORAGE_KEY)).toBe('stock');
  });

  it('still applies the theme when storage refuses the write', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('quota', 'QuotaExceededError');
    });
    expect(() => applyTheme('scotus')).not.toThrow();
    expect(root.dataset.theme).toBe('scotus');
  });
});

describe('initTheme', () => {
  it.each([
    ['dark', 'dark'],
    ['stock', 'stock'],
    ['sepia', 'minimal'],
    [null, 'minimal'],
  ])('stored %j boots as %s and is written back', (stored, expected) => {
    if (stored !== null) localStorage.setItem(THEME_STORAGE_KEY, stored);
    initTheme();
    expect(root.dataset.theme).toBe(expected);
    expect(localStorage.getItem(THEME_STORAGE_KEY)).toBe(expected);
  });

  it('falls back to minimal when storage cannot be read', () => {
    root.setAttribute('data-theme', 'dark');
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    initTheme();
    expect(root.dataset.theme).toBe('minimal');
  });
});

describe('applyServerTheme', () => {
  it.each([
    ['a valid different theme wins', { theme: 'scotus' }, 'scotus'],
    ['the same theme', { theme: 'dark' }, 'dark'],
    ['no theme key', { case_modules: {} }, 'dark'],
    ['a word that is no theme id', { theme: 'sepia' }, 'dark'],
    ['a theme that is not text', { theme: 7 }, 'dark'],
    ['no object at all', null, 'dark'],
  ])('%s', (_what, prefs, expected) => {
    applyTheme('dark');
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    applyServerTheme(prefs);
    expect(root.dataset.theme).toBe(expected);
    expect(localStorage.getItem(THEME_STORAGE_KEY)).toBe(expected);
    expect(setItem).toHaveBeenCalledTimes(expected === 'dark' ? 0 : 1);
  });
});
