import {
  findCitationOnPage,
  highlightSearchText,
  locatorRange,
  mergeLineBoxes,
  textItemBox,
  type PdfTextItem,
} from './highlight';
import { fitScale, pageAtLine, searchOrder, zoomIn, zoomOut } from './layout';

// A US Letter page at scale 1: the viewport turns PDF space (origin bottom left) upside down.
const VIEWPORT = [1, 0, 0, -1, 0, 792];
const LEADING = 15;

/** One text item per string, each on its own line from the top, 11 units high. */
function lines(...texts: string[]): PdfTextItem[] {
  return texts.map((str, i) => ({
    str,
    transform: [11, 0, 0, 11, 72, 720 - i * LEADING],
    width: str.length * 5,
    height: 11,
  }));
}

describe('finding a passage on a page', () => {
  it.each<[string, PdfTextItem[], string, number[], string]>([
    [
      'within one item',
      lines('The plank shifted and I went over the edge of the platform.'),
      'went over the edge',
      [0],
      'went over the edge',
    ],
    [
      'across a line break, ignoring case and runs of blanks',
      lines('Defendants failed to furnish proper', 'safety devices  under Labor Law 240(1).'),
      'FAILED to furnish proper safety\n devices',
      [0, 1],
      'failed to furnish proper safety devices',
    ],
    [
      'across a word broken by a hyphen at the end of a line',
      lines('The guardrail on the open side of the scaf-', 'fold was missing that morning.'),
      'open side of the scaffold was missing',
      [0, 1],
      'open side of the scaf- fold was missing',
    ],
    [
      'across a word the PDF split into two items',
      [
        ...lines('The hoist cab'),
        { str: 'le snapped at noon.', transform: [11, 0, 0, 11, 137, 720], width: 90, height: 11 },
      ],
      'the hoist cable snapped',
      [0],
      'The hoist cab le snapped',
    ],
    [
      'skipping blank items',
      [...lines('   '), ...lines('No loss of consciousness reported.')],
      'no loss of consciousness',
      [0],
      'No loss of consciousness',
    ],
    // What a reader takes for the same: the page keeps its own characters in the matched text.
    [
      'a straight apostrophe where the page has a curly one',
      lines('The foreman’s log was never signed.'),
      "the foreman's log",
      [0],
      'The foreman’s log',
    ],
    [
      'straight quotes where the page has curly ones, and the other way round',
      lines('It was called a “temporary” hoist.', 'He said "it\'s fine" twice.'),
      'a "temporary" hoist. he said “it’s fine”',
      [0, 1],
      'a “temporary” hoist. He said "it\'s fine"',
    ],
    [
      'a precomposed ï where the page typesets a dotless i under a combining diaeresis',
      lines('A naı\u0308ve reading of the rule.'),
      'naïve reading',
      [0],
      'naı\u0308ve reading',
    ],
    [
      'accents dropped on either side',
      lines('Plaintiff was seen at the café on Rue Saint-Étienne.'),
      'the cafe on rue saint-etienne',
      [0],
      'the café on Rue Saint-Étienne',
    ],
    [
      'a hyphen where the page has an en or em dash, or a minus',
      lines('Exposure 2019–2021 — see below; −3 °C.'),
      'exposure 2019-2021 - see below; -3 °c',
      [0],
      'Exposure 2019–2021 — see below; −3 °C',
    ],
    [
      'ligatures and other compatibility forms spelled out',
      lines('The ﬁrst ofﬁcer’s ＯＳＨＡ ﬁling, page ²'),
      "the first officer's osha filing, page 2",
      [0],
      'The ﬁrst ofﬁcer’s ＯＳＨＡ ﬁling, page ²',
    ],
    [
      'a non-breaking blank as a blank',
      lines('Labor Law\u00a0§\u00a0240(1) applies.'),
      'labor law § 240(1)',
      [0],
      'Labor Law § 240(1)',
    ],
    [
      'a folded passage that runs across items',
      [
        ...lines('The foreman’s naı'),
        { str: '\u0308ve reading.', transform: [11, 0, 0, 11, 160, 720], width: 50, height: 11 },
      ],
      "foreman's naïve reading",
      [0],
      'foreman’s naı \u0308ve reading',
    ],
  ])('%s', (_what, items, search, _lines, matched) => {
    const match = findCitationOnPage(items, VIEWPORT, search);
    expect(match?.matchedText).toBe(matched);
    expect(match?.boxes.length).toBe(new Set(_lines).size);
  });

  it('falls back to the first 260, then 140 characters of a long passage', () => {
    const sentence = 'Plaintiff testified at length about the hoist.';
    const items = lines(...Array.from({ length: 12 }, () => sentence));
    const page = Array.from({ length: 12 }, () => sentence).join(' ');
    const tail = ' and then something the page never says.';
    expect(findCitationOnPage(items, VIEWPORT, page.slice(0, 300) + tail)?.matchedText).toBe(
      page.slice(0, 260),
    );
    expect(findCitationOnPage(items, VIEWPORT, page.slice(0, 150) + tail.repeat(4))?.matchedText).toBe(
      page.slice(0, 140),
    );
  });

  it.each([
    ['a passage the page does not hold', lines('Imaging shows no acute fracture.'), 'a displaced fracture'],
    ['a page without text', lines('', '  '), 'anything at all'],
    ['an empty search', lines('Imaging shows no acute fracture.'), '   '],
  ])('finds nothing for %s', (_what, items, search) => {
    expect(findCitationOnPage(items, VIEWPORT, search)).toBeNull();
  });

  it('boxes a text item in top-left page units', () => {
    expect(
      textItemBox({ str: 'x', transform: [11, 0, 0, 11, 72, 700], width: 40, height: 11 }, VIEWPORT),
    ).toEqual({
      left: 72,
      top: 792 - 700 - 11,
      width: 40,
      height: 11,
    });
    // A degenerate item still gets a box that can be seen.
    expect(textItemBox({ str: 'x', transform: [0, 0, 0, 0, 10, 10], width: 0, height: 2 }, VIEWPORT)).toEqual(
      {
        left: 10,
        top: 782 - 6,
        width: 1,
        height: 6,
      },
    );
  });

  it.each([
    [3, 1],
    [6, 2],
  ])('merges boxes whose tops differ by %s units into %s line box(es)', (gap, count) => {
    const merged = mergeLineBoxes([
      { left: 200, top: 100 + gap, width: 50, height: 11 },
      { left: 72, top: 100, width: 100, height: 11 },
    ]);
    expect(merged).toHaveLength(count);
    if (count === 1) expect(merged[0]).toEqual({ left: 72, top: 100, width: 178, height: 11 + gap });
  });
});

describe('what is searched for', () => {
  const readable = 'Plaintiff was standing on the second level of the scaffold near the hoist.';
  const text = `${'x'.repeat(100)}${readable}${' tail'.repeat(50)}`;

  it.each<[string, string, [number, number] | null, object, boolean]>([
    [
      'a readable passage, as it is',
      readable,
      [0, 5],
      { text: readable, source: 'snippet', issue: '' },
      false,
    ],
    [
      'a noisy passage with a locator: the stretch of text it names',
      '(cid:3)(cid:9) ~~',
      [100, 100 + readable.length],
      { text: readable, source: 'locator', issue: '' },
      true,
    ],
    [
      'a locator past the end of the text: nothing',
      '',
      [9000, 9400],
      { text: null, source: null, issue: 'no searchable passage' },
      true,
    ],
    [
      'a short passage without a locator: nothing',
      'p. 7 injury',
      null,
      { text: null, source: null, issue: 'too short' },
      false,
    ],
    [
      'no passage and no locator: nothing',
      '',
      null,
      { text: null, source: null, issue: 'no searchable passage' },
      false,
    ],
  ])('%s', async (_what, passage, range, expected, fetches) => {
    const fetchText = vi.fn(async () => text);
    await expect(highlightSearchText(passage, range, fetchText)).resolves.toEqual(expected);
    expect(fetchText).toHaveBeenCalledTimes(fetches ? 1 : 0);
  });

  it.each<[unknown, unknown, [number, number] | null]>([
    [100, 400, [100, 400]],
    [null, 40, [0, 40]],
    ['12', '30', [12, 30]],
    [40, 40, null],
    [undefined, 40, null],
    [10, 'end', null],
  ])('reads the locator range %j to %j as %j', (start, end, range) => {
    expect(locatorRange(start, end)).toEqual(range);
  });
});

describe('the stage', () => {
  it.each([
    [836, 612, 1, 1.45],
    [200, 612, 1, 0.7],
    [3000, 612, 1, 1.65],
    [836, 612, 1.43, 1.43],
    [836, 612, 1.4, 1.45],
  ])('fits a stage %s px wide to a page %s wide (scale was %s): %s', (stage, page, current, scale) => {
    expect(fitScale(stage, page, current)).toBe(scale);
  });

  it('zooms in steps within its limits', () => {
    expect(zoomIn(2.3)).toBe(2.4);
    expect(zoomIn(2.4)).toBe(2.4);
    expect(zoomOut(0.7)).toBe(0.65);
    expect(zoomOut(1.45)).toBe(1.3);
  });

  it('searches the cited page first, limited to the document', () => {
    expect(searchOrder(250, 40)).toEqual([40, ...Array.from({ length: 39 }, (_, i) => i + 1)]);
    expect(searchOrder(2, 3)).toEqual([2, 1, 3]);
    expect(searchOrder(1, 0)).toEqual([]);
  });

  it('takes the last page whose top is at or above the reading line', () => {
    const tops = [16, 1000, 2000, 3000];
    const read = vi.fn((n: number) => tops[n - 1]!);
    expect(pageAtLine(4, read, 1999)).toBe(2);
    expect(pageAtLine(4, read, 2000)).toBe(3);
    expect(pageAtLine(4, read, 5)).toBe(1);
    read.mockClear();
    // Halving: a 300-page document costs a handful of reads.
    const tall = (n: number) => (n - 1) * 1000;
    expect(pageAtLine(300, tall, 123_456)).toBe(124);
  });
});
