import {
  cleanBriefingTable,
  dueText,
  priorityTone,
  sectionTitleOf,
  splitBriefingSections,
  statusText,
  statusTone,
} from './briefing';

const lines = (...all: string[]) => all.join('\n');

describe('splitBriefingSections', () => {
  it.each([
    [
      'an introduction, then titled sections with and without the SECTION prefix',
      lines('Intro line', '== SECTION 1: Facts ==', 'The facts.', '=== Law ===', 'The law.'),
      [
        { title: 'Summary', content: ['Intro line'] },
        { title: 'Facts', content: ['The facts.'] },
        { title: 'Law', content: ['The law.'] },
      ],
    ],
    [
      'a title on the first line: no Summary',
      lines('==SECTION 2 :Damages==', 'Specials.'),
      [{ title: 'Damages', content: ['Specials.'] }],
    ],
    [
      'two title lines in a row: the first, without lines, is dropped',
      lines('Intro', '== First ==', '== Second ==', 'Body'),
      [
        { title: 'Summary', content: ['Intro'] },
        { title: 'Second', content: ['Body'] },
      ],
    ],
    ['no title line: one Summary', lines('Only', 'text'), [{ title: 'Summary', content: ['Only', 'text'] }]],
    ['only title lines: no sections', lines('== One ==', '== Two =='), []],
    [
      'a section of blank lines is dropped',
      lines('== Empty ==', '   ', '', '== Full ==', 'x'),
      [{ title: 'Full', content: ['x'] }],
    ],
    [
      'without the SECTION part the whole text between the signs is the title',
      lines('== Section 3 - Damages ==', 'x'),
      [{ title: 'Section 3 - Damages', content: ['x'] }],
    ],
    [
      'lines ended by a carriage return',
      'Intro\r\n== SECTION 1: Facts ==\r\nThe facts.\r\n',
      [
        { title: 'Summary', content: ['Intro'] },
        { title: 'Facts', content: ['The facts.', ''] },
      ],
    ],
  ])('%s', (_, text, expected) => {
    expect(splitBriefingSections(text)).toEqual(expected);
  });

  it('reads nothing from no text', () => {
    expect(splitBriefingSections(undefined)).toEqual([]);
    expect(splitBriefingSections('')).toEqual([]);
  });
});

describe('sectionTitleOf', () => {
  const PATTERN = /^={2,}\s*(?:SECTION\s*\d+\s*:\s*)?(.+?)\s*={2,}$/;
  const byPattern = (line: string) => PATTERN.exec(line)?.[1]?.trim() ?? null;

  it.each([
    ['== Facts ==', 'Facts'],
    ['==Facts==', 'Facts'],
    ['== SECTION 12: Liability Analysis ==', 'Liability Analysis'],
    ['== SECTION 1: ==', ''],
    ['== SECTION 1:==', 'SECTION 1:'],
    ['== A = ==', 'A ='],
    ['=====', '='],
    ['====', null],
    ['= Facts =', null],
    ['== Facts', null],
    ['Facts ==', null],
    ['== Fa\rcts ==', null],
    ['==\r Facts ==', 'Facts'],
  ])('%j reads as %j', (line, expected) => {
    expect(sectionTitleOf(line)).toBe(expected);
    expect(byPattern(line)).toBe(expected);
  });

  it('reads every line as the pattern does', () => {
    // Lines opened and closed by signs and blanks around the pieces the pattern treats
    // specially, drawn from a fixed seed.
    const pieces = [
      '=',
      '==',
      ' ',
      '\t',
      '\r',
      '\u2028',
      'SECTION',
      'SECTION 4:',
      '1',
      '23',
      ':',
      'x',
      'Law',
    ];
    const edges = ['=', '==', ' '];
    let seed = 20_240_305;
    const next = (n: number) => ((seed = (seed * 1_103_515_245 + 12_345) % 2 ** 31) >>> 12) % n;
    const draw = (from: string[], count: number) =>
      Array.from({ length: count }, () => from[next(from.length)]).join('');
    let titles = 0;
    for (let i = 0; i < 20_000; i++) {
      const line = `=${draw(edges, next(3))}${draw(pieces, next(7))}${draw(edges, next(3))}=`;
      const expected = byPattern(line);
      if (expected !== null) titles++;
      expect([line, sectionTitleOf(line)]).toEqual([line, expected]);
    }
    expect(titles).toBeGreaterThan(4_000);
  });

  it('reads a title line with long runs of signs and blanks', () => {
    const wide = `${'='.repeat(50_000)}${' '.repeat(50_000)}Facts${' '.repeat(50_000)}${'='.repeat(50_000)}`;
    expect(sectionTitleOf(wide)).toBe('Facts');
    expect(sectionTitleOf(`${'='.repeat(100_000)}x`)).toBeNull();
  });
});

describe('cleanBriefingTable', () => {
  it.each([
    ['an empty text', '', ''],
    [
      'a table keeps its rows and loses its separator row',
      lines('| Item | Status |', '|---|---|', '| Medical | Open |'),
      lines('| Item | Status |', '| Medical | Open |'),
    ],
    ['an aligned separator row', lines('| a | b |', '| :--- | ---: |'), '| a | b |'],
    ['a row with a single bar', lines('text', '| lonely', 'more'), lines('text', 'more')],
    ['a row with two bars', '  | a | ', ''],
    ['a horizontal rule', lines('above', '---', 'below'), lines('above', 'below')],
    ['one hyphen is no rule', lines('-', '- item'), lines('-', '- item')],
    ['an unmatched "**" loses every "**"', 'A **bold** and **loose', 'A bold and loose'],
    ['matched "**" stay', 'A **bold** word', 'A **bold** word'],
    ['a bar inside a line is kept', 'Either a | b', 'Either a | b'],
  ])('%s', (_, text, expected) => {
    expect(cleanBriefingTable(text)).toBe(expected);
  });
});

describe('action items', () => {
  it.each([
    ['urgent', 'red'],
    ['high', 'red'],
    ['medium', 'amber'],
    ['low', 'neutral'],
    [undefined, 'neutral'],
  ])('priority %s has the %s chip', (priority, tone) => {
    expect(priorityTone(priority)).toBe(tone);
  });

  it.each([
    ['completed', 'green', 'completed'],
    ['done', 'green', 'done'],
    ['in_progress', 'accent', 'in progress'],
    ['open', 'neutral', 'open'],
    [undefined, 'neutral', ''],
  ])('status %s has the %s chip reading %j', (status, tone, text) => {
    expect([statusTone(status), statusText(status)]).toEqual([tone, text]);
  });

  it.each([
    ['2024-03-05', 'Due: 03/05/2024'],
    ['', null],
    [null, null],
  ])('deadline %j reads %j', (deadline, expected) => {
    expect(dueText(deadline)).toBe(expected);
  });
});
