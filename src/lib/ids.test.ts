import { docIdOf, isSamePositiveId, matchesIdString, parseCanonicalId, toPositiveId } from './ids';

const TWO_POW_53 = 2 ** 53;

describe('toPositiveId', () => {
  it.each<[unknown, number | null]>([
    [12, 12],
    ['12', 12],
    [Number.MAX_SAFE_INTEGER, Number.MAX_SAFE_INTEGER],
    [String(Number.MAX_SAFE_INTEGER), Number.MAX_SAFE_INTEGER],
    ['012', null],
    [1.5, null],
    [0, null],
    ['0', null],
    [-3, null],
    ['-3', null],
    ['+12', null],
    ['12 ', null],
    [' 12', null],
    ['1e3', null],
    ['0x1f', null],
    [String(TWO_POW_53), null],
    [TWO_POW_53, null],
    [Number.NaN, null],
    [Infinity, null],
    [true, null],
    [null, null],
    [undefined, null],
    [[12], null],
    [{ id: 12 }, null],
    ['', null],
  ])('%j gives %j', (value, expected) => {
    expect(toPositiveId(value)).toBe(expected);
  });
});

describe('parseCanonicalId', () => {
  it.each<[unknown, number | null]>([
    ['7', 7],
    [7, null],
    ['07', null],
    ['99999999999999999999', null],
  ])('%j gives %j', (value, expected) => {
    expect(parseCanonicalId(value)).toBe(expected);
  });
});

describe('isSamePositiveId and matchesIdString', () => {
  it.each<[unknown, unknown, boolean, boolean]>([
    // a, b, isSamePositiveId(a, b), matchesIdString(a, b)
    [12, 12, true, false],
    ['12', 12, false, true],
    [12, '12', false, false],
    ['12', '12', false, false],
    ['13', 12, false, false],
    ['012', 12, false, false],
    [0, 0, false, false],
    ['0', 0, false, false],
    [1.5, 1.5, false, false],
    [null, null, false, false],
  ])('(%j, %j)', (a, b, same, matches) => {
    expect(isSamePositiveId(a, b)).toBe(same);
    expect(matchesIdString(a, b)).toBe(matches);
  });
});

describe('docIdOf', () => {
  it.each<[unknown, number | null]>([
    [{ document_id: null, id: 12 }, 12],
    [{ document_id: 7, id: 12 }, 7],
    [{ document_id: '12' }, 12],
    [{ id: '7' }, 7],
    [{}, null],
    [{ document_id: 'abc', id: 3 }, null],
    ['12', 12],
    [12, 12],
    [0, null],
    [-3, null],
    [1.5, null],
    ['abc', null],
    [true, null],
    [null, null],
  ])('%j gives %j', (value, expected) => {
    expect(docIdOf(value)).toBe(expected);
  });
});
