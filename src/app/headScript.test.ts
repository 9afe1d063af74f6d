// @vitest-environment jsdom
import html from '../../index.html?raw';
import { THEMES } from '../theme';

// The application document's inline script that applies the stored theme before the first paint.
const inline = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((match) => match[1]!);

function runHeadScript(getItem: () => string | null) {
  const storage = { getItem: vi.fn(getItem), setItem: vi.fn(), removeItem: vi.fn(), clear: vi.fn() };
  new Function('window', 'document', inline[0]!)({ localStorage: storage }, document);
  return storage;
}

beforeEach(() => document.documentElement.removeAttribute('data-theme'));

describe('pre-paint theme script', () => {
  it('is the one inline script, placed in the head before the entry module', () => {
    expect(inline).toHaveLength(1);
    const head = html.slice(0, html.indexOf('</head>'));
    expect(head.indexOf(inline[0]!)).toBeLessThan(head.indexOf('type="module"'));
  });

  const cases: [string | null, string][] = [
    ...THEMES.map((t): [string, string] => [t.id, t.id]),
    ['sepia', 'minimal'],
    ['DARK', 'minimal'],
    [null, 'minimal'],
  ];
  it.each(cases)('stored %j sets data-theme %s and writes nothing', (stored, expected) => {
    const storage = runHeadScript(() => stored);
    expect(document.documentElement.getAttribute('data-theme')).toBe(expected);
    expect(storage.getItem).toHaveBeenCalledWith('kestrin.theme');
    expect(storage.setItem).not.toHaveBeenCalled();
  });

  it('falls back to minimal when storage throws', () => {
    runHeadScript(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    expect(document.documentElement.getAttribute('data-theme')).toBe('minimal');
  });
});
