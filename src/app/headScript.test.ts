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
  it('is the first inline script, placed in the head before the entry module', () => {
    const head = html.slice(0, html.indexOf('</head>'));
    expect(inline[0]).toContain('kestrin.theme');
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

describe('first-view font preloads', () => {
  const faces = html.match(/<template id="first-view-faces">[\s\S]*?<\/template>/)![0];
  const adopt = inline.find((code) => code.includes('first-view-faces'))!;

  beforeEach(() => {
    document.head.innerHTML = faces;
  });

  it.each([
    ['a browser', 'https:', 3],
    ['the desktop window', 'kestrin:', 0],
  ])('in %s (%s), %i preload the faces', (_where, protocol, count) => {
    new Function('location', 'document', adopt)({ protocol }, document);
    const links = [...document.head.querySelectorAll(':scope > link[rel="preload"][as="font"]')];
    expect(links).toHaveLength(count);
    for (const link of links) expect(link.hasAttribute('crossorigin')).toBe(true);
  });

  it('runs before the entry module, so the faces come while it loads', () => {
    const head = html.slice(0, html.indexOf('</head>'));
    expect(head.indexOf(adopt)).toBeGreaterThan(head.indexOf(faces));
    expect(head.indexOf(adopt)).toBeLessThan(head.indexOf('type="module"'));
  });
});
