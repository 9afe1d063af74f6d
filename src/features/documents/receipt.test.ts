import { locatorConfidenceText, receiptWhereChips, type EvidenceCitation } from './evidence';
import { passageContext, rangeContext, readReceipt, receiptGridRows, receiptStatus } from './receipt';

const SCAFFOLD = 'The worker stepped onto the second plank of the scaffold at about 9:40 in the morning.';
const FALL = 'The plank shifted under his weight and he fell roughly eleven feet to the slab below.';
const NOISE = '(cid:12)(cid:7) ~~ \\x9 SCAFF0LD ~~ PL4NK (cid:3) ~~~';
// The stored text keeps the lines the page drew, so a quote may run over a line break there.
const TEXT = [
  'DEPOSITION OF R. ALVAREZ',
  '',
  SCAFFOLD,
  FALL.replace(' roughly', '\nroughly'),
  '',
  NOISE,
  '',
  'Page 14 of 300',
].join('\n');
const at = (part: string) => {
  const start = TEXT.indexOf(part);
  if (start < 0) throw new Error(`not in the text: ${part}`);
  return { char_start: start, char_end: start + part.length };
};
const FALL_RANGE = at(FALL.replace(' roughly', '\nroughly'));
const NOISE_RANGE = at(NOISE);

describe('rangeContext', () => {
  const text = 'x'.repeat(600) + 'MATCH' + 'y'.repeat(600);
  it('takes the range with up to 500 characters either side', () => {
    expect(rangeContext(text, { char_start: 600, char_end: 605 })).toEqual({
      before: 'x'.repeat(500),
      match: 'MATCH',
      after: 'y'.repeat(500),
    });
  });

  it.each<[string, Record<string, unknown>, string | null]>([
    ['an end past the text, cut at its end', { char_start: 1200, char_end: 5000 }, 'yyyyy'],
    ['offsets sent as text', { char_start: '600', char_end: '602' }, 'MA'],
    ['a start past the text', { char_start: 1205, char_end: 1300 }, null],
    ['an end at the start', { char_start: 10, char_end: 10 }, null],
    ['a negative start', { char_start: -5, char_end: 10 }, null],
    ['a missing start (not the first character)', { char_start: null, char_end: 10 }, null],
    ['offsets that are no numbers', { char_start: 'ten', char_end: 20 }, null],
  ])('%s', (_what, locator, match) => {
    expect(rangeContext(text, locator)?.match ?? null).toBe(match);
  });

  it('has nothing to align without text or locator', () => {
    expect(rangeContext('', { char_start: 0, char_end: 4 })).toBeNull();
    expect(rangeContext(text, null)).toBeNull();
  });
});

describe('passageContext', () => {
  it.each<[string, string, string | null]>([
    ['ignoring case', SCAFFOLD.toUpperCase(), SCAFFOLD],
    ['across a line break of the text', FALL, FALL.replace(' roughly', '\nroughly')],
    ['with its own whitespace untidy', `  ${SCAFFOLD.replace(/ /g, '\n  ')} `, SCAFFOLD],
    [
      'by its first 90 characters when the rest differs',
      `${SCAFFOLD} The plank held firm all morning.`,
      `${SCAFFOLD}\nThe`,
    ],
    ['taking its characters literally', '(cid:12)(cid:7) ~~ \\x9', '(cid:12)(cid:7) ~~ \\x9'],
    ['not at all', 'A ladder was never used on the site that morning.', null],
  ])('finds a passage %s', (_what, passage, match) => {
    expect(passageContext(TEXT, passage)?.match ?? null).toBe(match);
  });

  it('gives the text around the match', () => {
    const found = passageContext(TEXT, FALL)!;
    expect(found.before.endsWith(`${SCAFFOLD}\n`)).toBe(true);
    expect(found.after.startsWith('\n\n(cid:12)')).toBe(true);
    expect(passageContext('', FALL)).toBeNull();
    expect(passageContext(TEXT, '   ')).toBeNull();
  });
});

describe('the receipt’s reading of a citation and its text', () => {
  type Load = { loading?: boolean; error?: string | null; text?: string };
  const LOADED: Load = { text: TEXT };
  it.each<[string, EvidenceCitation, Load, string, string, string | null]>([
    [
      'a readable quote with page and chunk',
      { document_id: 412, quote: SCAFFOLD, page: 5, chunk_index: 3 },
      LOADED,
      SCAFFOLD,
      'readable passage',
      'context',
    ],
    [
      'a readable quote the text does not hold',
      { document_id: 412, quote: 'A ladder was never used on the site that morning.' },
      LOADED,
      'A ladder was never used on the site that morning.',
      'readable passage',
      'unaligned',
    ],
    [
      'a noisy quote with a locator over readable text',
      { document_id: 412, quote: NOISE, source_locator: FALL_RANGE },
      LOADED,
      FALL,
      'noisy OCR',
      null,
    ],
    [
      'a locator alone over readable text',
      { document_id: 412, source_locator: FALL_RANGE },
      LOADED,
      FALL,
      'reconstructed from locator',
      'context',
    ],
    [
      'a locator alone past the end of the text',
      { document_id: 412, source_locator: { char_start: 90_000, char_end: 90_400 } },
      LOADED,
      '',
      'not aligned',
      'unaligned',
    ],
    [
      'a readable quote whose locator points at noisy text',
      { document_id: 412, quote: SCAFFOLD, source_locator: NOISE_RANGE },
      LOADED,
      SCAFFOLD,
      'noisy OCR',
      'noisy',
    ],
    [
      'a quote too short to show',
      { document_id: 412, quote: 'p. 7 plank', page: 7 },
      LOADED,
      '',
      'too short',
      'unaligned',
    ],
    [
      'a readable quote while the text loads',
      { document_id: 412, quote: SCAFFOLD },
      { loading: true },
      SCAFFOLD,
      'readable passage',
      'loading',
    ],
    [
      'a locator alone when the text failed to load',
      { document_id: 412, source_locator: FALL_RANGE },
      { error: 'Could not load extracted text.' },
      '',
      'not aligned',
      'error',
    ],
    [
      'a readable quote of a document without text',
      { document_id: 412, quote: SCAFFOLD },
      { text: '' },
      SCAFFOLD,
      'readable passage',
      null,
    ],
  ])('%s', (_what, citation, load, shown, quality, status) => {
    const text = load.text ?? '';
    const reading = readReceipt(citation, text);
    expect(reading.shownPassage).toBe(shown);
    expect(reading.passageQuality).toBe(quality);
    const line = receiptStatus(citation, reading, { loading: false, error: null, ...load, text });
    expect(line?.kind ?? null).toBe(status);
    if (line?.kind === 'error') expect(line.text).toBe('Could not load extracted text.');
    if (line?.kind === 'noisy')
      expect(line.text).toBe('Evidence text is noisy OCR. Use the document location for verification.');
  });

  it('offers the raw text of a noisy passage that cannot be shown', () => {
    const reading = readReceipt({ document_id: 412, quote: NOISE }, TEXT);
    expect(reading.shownPassage).toBe('');
    expect(reading.rawText).toBe(NOISE);
    expect(reading.noisyNotice).toBe(
      'Evidence text is noisy OCR. Use the document location for verification.',
    );
  });
});

describe('receiptGridRows', () => {
  const rows = (citation: EvidenceCitation, highlight: { status: 'found'; label: string } | null = null) =>
    Object.fromEntries(
      receiptGridRows(citation, readReceipt(citation, TEXT), highlight).map((r) => [r.label, r.value]),
    );

  it('reads a traced citation with two extraction rows and a score', () => {
    expect(
      rows(
        {
          document_id: 412,
          page: 3,
          quote: SCAFFOLD,
          evidence_trace: {
            trace_status: 'repaired_to_chunk',
            confidence: { rerank_score: 0.873 },
            extraction_refs: [
              { table: 'incident_facts', row_id: 7 },
              { table: 'injuries', row_id: 9 },
            ],
          },
        },
        { status: 'found', label: 'found on p.3' },
      ),
    ).toEqual({
      'Evidence link': 'nearest passage 87%',
      Where: 'cited page',
      Passage: 'readable passage',
      Highlight: 'found on p.3',
      'Data rows': '2 rows',
      Match: '87%',
    });
  });

  it('counts one row, says none without any, and leaves out the match without a score', () => {
    const one = rows({
      document_id: 412,
      quote: SCAFFOLD,
      evidence_trace: { extraction_refs: [{ table: 't' }] },
    });
    expect(one['Data rows']).toBe('1 row');
    expect(one.Highlight).toBe('checking');
    expect(one.Match).toBeUndefined();
    expect(rows({ document_id: 412, quote: SCAFFOLD })['Data rows']).toBe('none');
  });
});

describe('receiptWhereChips', () => {
  it.each<[string, EvidenceCitation, string[]]>([
    [
      'a quote with page and chunk',
      { document_id: 412, quote: SCAFFOLD, page: 5, chunk_index: 3 },
      ['Doc #412', 'p.5', 'Chunk 3'],
    ],
    [
      'a snippet that names its page',
      { document_id: 412, snippet: 'As stated on page 12, the plank shifted.' },
      ['Doc #412', 'p.12 inferred'],
    ],
    [
      'a full locator',
      {
        document_id: 412,
        chunk_index: 0,
        source_locator: {
          page_start: 4,
          page_end: 6,
          bates_start: 'DEF000101',
          bates_end: 'DEF000104',
          line_start: 10,
          line_end: 22,
        },
      },
      ['Doc #412', 'p.4-6', 'Bates DEF000101-DEF000104', 'Chunk 0', 'Text lines 10-22'],
    ],
    [
      'ranges of one page and one line',
      { document_id: 412, source_locator: { page_start: 4, page_end: 4, line_start: 10, line_end: 10 } },
      ['Doc #412', 'p.4', 'Text lines 10'],
    ],
    [
      'a locator without page, with a cited page',
      { document_id: 412, page: 3, source_locator: { char_start: 1, char_end: 9 } },
      ['Doc #412', 'p.3'],
    ],
    ['no document id: the viewer’s', { quote: SCAFFOLD }, ['Doc #7']],
  ])('%s', (_what, citation, chips) => {
    expect(receiptWhereChips(citation, 7)).toEqual(chips);
  });
});

describe('locatorConfidenceText', () => {
  it.each<[unknown, string]>([
    ['exact', 'Exact text match'],
    ['normalized_whitespace', 'Whitespace-normalized text match'],
    ['fuzzy_token_overlap', 'Text location: fuzzy token overlap'],
    ['', ''],
    [undefined, ''],
    [3, ''],
  ])('%j reads %j', (method, text) => {
    expect(
      locatorConfidenceText({ source_locator: { confidence: { char_offsets: method as string } } }),
    ).toBe(text);
  });
});
