import {
  formatDateOnly,
  formatNumericDate,
  formatShortDate,
  formatUsd,
  humanizeValue,
  markdownToPlain,
} from './format';

describe('formatDateOnly', () => {
  it.each<[unknown, string]>([
    ['2024-03-05', '03/05/2024'],
    ['2024-12-31', '12/31/2024'],
    ['', '—'],
    [null, '—'],
    [undefined, '—'],
    ['not a date', 'not a date'],
    ['2024-02-31', '2024-02-31'],
  ])('%j gives %j', (value, expected) => {
    expect(formatDateOnly(value)).toBe(expected);
  });

  describe.each(['America/New_York', 'Pacific/Honolulu', 'Asia/Tokyo'])('in %s', (zone) => {
    beforeAll(() => {
      vi.stubEnv('TZ', zone);
    });
    afterAll(() => {
      vi.unstubAllEnvs();
    });

    it('reads a date-only value as local midnight, so the day never shifts', () => {
      // Read as UTC midnight, 1 January would be 31 December west of Greenwich.
      expect(formatDateOnly('2025-01-01')).toBe('01/01/2025');
      expect(formatShortDate('2025-01-01')).toBe('Jan 1, 2025');
      expect(formatDateOnly('2024-03-05')).toBe('03/05/2024');
    });
  });
});

describe('formatShortDate', () => {
  it.each<[unknown, string | null]>([
    ['2024-03-05', 'Mar 5, 2024'],
    [new Date(2024, 2, 5, 15, 30).toISOString(), 'Mar 5, 2024'],
    ['', null],
    [null, null],
    ['yesterday-ish', null],
  ])('%j gives %j', (value, expected) => {
    expect(formatShortDate(value)).toBe(expected);
  });
});

describe('humanizeValue', () => {
  it.each<[unknown, string]>([
    ['trial_ready', 'Trial Ready'],
    ['pre_suit', 'Pre Suit'],
    ['already Upper_case', 'Already Upper Case'],
    ['keeps the REST', 'Keeps The REST'],
    [false, 'No'],
    [true, 'Yes'],
    [0, '0'],
    [12.5, '12.5'],
    [null, '—'],
    [undefined, '—'],
    ['', '—'],
    [{ a: 1 }, '{"a":1}'],
  ])('%j gives %j', (value, expected) => {
    expect(humanizeValue(value)).toBe(expected);
  });
});

describe('formatUsd', () => {
  it.each<[unknown, string]>([
    [1234567.89, '$1,234,568'],
    [0, '$0'],
    [1000000, '$1,000,000'],
    [null, '—'],
    [undefined, '—'],
    ['lots', '—'],
  ])('%j gives %j', (value, expected) => {
    expect(formatUsd(value)).toBe(expected);
  });
});

describe('markdownToPlain', () => {
  it.each<[string | null, string]>([
    [null, ''],
    ['## Liability **exposure** is _high_', 'Liability exposure is high'],
    ['Status: pre_suit', 'Status: presuit'],
    ['Use `npm ci` first', 'Use npm ci first'],
    ['before\n```\ncode block\n```\nafter', 'before after'],
    ['*one* and **two** and __three__', 'one and two and three'],
    ['- first\n* second\n+ third\n1. fourth\n2) fifth', 'first second third fourth fifth'],
    ['Intro\n| a | b |\n|---|---|\nOutro', 'Intro Outro'],
    ['See [the complaint](https://example.test/a_b) now', 'See the complaint now'],
    ['###### deep\n####### seven', 'deep # seven'],
    ['-5 degrees', '-5 degrees'],
    ['  spaced   out \n\n text  ', 'spaced out text'],
  ])('%j gives %j', (value, expected) => {
    expect(markdownToPlain(value)).toBe(expected);
  });
});

describe('formatNumericDate', () => {
  const moments = [
    '2024-03-10T07:30:00Z',
    '2024-12-31T23:30:00Z',
    '2025-01-01T00:30:00Z',
    '1969-12-31T23:59:59Z',
    '-271821-04-20T00:00:00Z',
    '+275760-09-13T00:00:00Z',
  ].map((text) => new Date(text));

  describe.each(['UTC', 'America/New_York', 'Pacific/Kiritimati', 'Pacific/Pago_Pago'])('in %s', (zone) => {
    beforeAll(() => {
      vi.stubEnv('TZ', zone);
    });
    afterAll(() => {
      vi.unstubAllEnvs();
    });

    it("gives the platform's local day text, even for a zone set after the formatter was made", () => {
      for (const moment of moments)
        expect(formatNumericDate(moment)).toBe(
          moment.toLocaleDateString('en-US', { month: '2-digit', day: '2-digit', year: 'numeric' }),
        );
    });
  });
});
