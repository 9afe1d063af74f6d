import { seedState } from '../store/state.js';
import { readLargeCase } from './largeCase.js';

describe('a large case', () => {
  it.each([
    ['12:2000', { caseId: 12, documents: 2000 }],
    [' 3:50 ', { caseId: 3, documents: 50 }],
    ['12', null],
    ['0:10', null],
    ['12:0', null],
    ['-1:5', null],
    [undefined, null],
  ])('reads %j as %j', (text, large) => expect(readLargeCase(text)).toEqual(large));

  it('fills the case up to the count with documents of ids of their own, leaving the others', () => {
    const plain = seedState();
    const state = seedState(undefined, { caseId: 12, documents: 500 });
    const inCase = (s: typeof state, id: number) => s.documents.filter((d) => d.case_id === id);
    expect(inCase(state, 12)).toHaveLength(500);
    expect(inCase(state, 3)).toEqual(inCase(plain, 3));
    expect(new Set(state.documents.map((d) => d.id)).size).toBe(state.documents.length);
    expect(inCase(state, 12).every((d) => d.filename !== '' && d.created_at)).toBe(true);
  });
});
