import type { EvidenceCitation } from '../documents';
import { casePageReducer, initialCasePageState, type CasePageAction, type CasePageState } from './pageState';

const citation = { document_id: 12, chunk_index: 3, page: 2 } as EvidenceCitation;

function run(...actions: CasePageAction[]): CasePageState {
  return actions.reduce(casePageReducer, initialCasePageState('7'));
}

describe('the case page’s memory', () => {
  it.each<[unknown, number | null]>([
    [12, 12],
    ['12', 12],
    [0, null],
    [-4, null],
    [1.5, null],
    ['abc', null],
    ['0x1A', null],
    ['1e3', null],
    [' 12', null],
    ['012', null],
    ['', null],
    [Number.MAX_SAFE_INTEGER + 1, null],
    [null, null],
  ])('opening the document %j leaves %j open', (documentId, open) => {
    expect(run({ type: 'openDocument', caseId: '7', documentId }).openDocumentId).toBe(open);
  });

  it('keeps the citation with its document and clears both on close', () => {
    const opened = run({ type: 'openDocument', caseId: '7', documentId: 12, citation });
    expect(opened).toMatchObject({ openDocumentId: 12, citation });
    expect(casePageReducer(opened, { type: 'closeDocument', caseId: '7' })).toMatchObject({
      openDocumentId: null,
      citation: null,
    });
    // An ignored id keeps what was open.
    expect(casePageReducer(opened, { type: 'openDocument', caseId: '7', documentId: 'x' })).toBe(opened);
  });

  it('drops what was meant for another case and starts afresh on entering one', () => {
    const held = run(
      { type: 'openDocument', caseId: '7', documentId: 12, citation },
      { type: 'seed', caseId: '7', question: 'What did the foreman say?' },
      { type: 'toggleExpanded', caseId: '7' },
    );
    expect(held).toMatchObject({
      openDocumentId: 12,
      seedQuestion: 'What did the foreman say?',
      expanded: true,
    });

    const moved = casePageReducer(held, { type: 'enter', caseId: '8' });
    expect(moved).toEqual(initialCasePageState('8'));
    // A panel of case 7 that answers late changes nothing on case 8.
    for (const late of [
      { type: 'openDocument', caseId: '7', documentId: 40 },
      { type: 'seed', caseId: '7', question: 'late' },
      { type: 'setExpanded', caseId: '7', expanded: true },
    ] as CasePageAction[])
      expect(casePageReducer(moved, late)).toBe(moved);
    expect(casePageReducer(held, { type: 'enter', caseId: '7' })).toBe(held);
  });
});
