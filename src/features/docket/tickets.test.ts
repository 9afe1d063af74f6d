import { readDocketRecord } from './model';
import { laterDocketAnswer, takeDocketTicket, type DocketAnswer } from './tickets';

const answer = (ticket: number, record: unknown = { case_id: 7, entries: [] }): DocketAnswer => ({
  caseId: 7,
  ticket,
  record: readDocketRecord(record),
});

describe('the docket answer held', () => {
  const held = answer(5);
  it.each([
    ['the first answer', undefined, answer(1), answer(1)],
    ['an answer asked for later', held, answer(6), answer(6)],
    ['an answer asked for earlier', held, answer(4), held],
    ['the same answer again', held, held, held],
    ['a list, asked for later', held, answer(6, []), answer(6, [])],
    ['a record naming no case', held, answer(6, { entries: [] }), answer(6, { entries: [] })],
    ['a record about another case', held, answer(6, { case_id: 8, entries: [] }), held],
    ['a record naming the case as text', held, answer(6, { case_id: '7', entries: [] }), held],
    ['a first answer about another case', undefined, answer(6, { case_id: 8, entries: [] }), answer(6, [])],
  ])('after %s', (_, before, next, expected) => {
    expect(laterDocketAnswer(before, next)).toEqual(expected);
  });

  it('numbers every request above the ones before', () => {
    const first = takeDocketTicket();
    expect(takeDocketTicket()).toBeGreaterThan(first);
  });
});
