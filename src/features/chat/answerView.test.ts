import { answerScopeLabel, disclosureLine, filterFollowUps, receiptLines, statusLabel } from './answerView';
import type { AnswerReceipt, ChatMessage } from './model';

const answer = (fields: Partial<ChatMessage>): ChatMessage => ({ role: 'assistant', id: 'a-1', ...fields });

describe('around an answer', () => {
  it('hides follow-ups about recency, triage and drafting', () => {
    expect(
      filterFollowUps([
        'What changed since March 3?',
        'Draft a memo on liability',
        'Any new documents?',
        '',
        'Summarize the deposition of the foreman',
        42,
        'Which cases need attention today?',
      ]),
    ).toEqual(['Summarize the deposition of the foreman']);
  });

  it.each<[ChatMessage['scopeDisclosure'], string | null]>([
    [null, null],
    [{ rejected_count: 0 }, null],
    [
      { rejected_count: 1, budget_omitted_document_ids: [4, 5] },
      '3 selected sources were not used · 1 not in this case · 2 over budget',
    ],
    [{ non_operative_count: 1 }, '1 selected source was not used · 1 not operative'],
    [{ empty_text_document_ids: [9] }, '1 selected source was not used · 1 without text'],
  ])('disclosure %j', (disclosure, line) => {
    expect(disclosureLine(disclosure)).toBe(line);
  });

  it.each<[Partial<ChatMessage>, { text: string; title?: string } | null]>([
    [
      { responseScope: 'selected_documents', effectiveDocumentIds: [4, 9] },
      { text: 'from 2 selected docs', title: 'Answered only from documents: #4, #9' },
    ],
    [{ scopedDocumentIds: [4] }, { text: 'from 1 selected doc', title: 'Answered only from documents: #4' }],
    [{ responseScope: 'within_case' }, { text: 'this case' }],
    [{ responseScope: 'cross_portfolio' }, { text: 'portfolio' }],
    [{}, null],
  ])('scope label of %j', (fields, label) => {
    expect(answerScopeLabel(answer(fields))).toEqual(label);
  });

  it('writes the receipt lines, "none" for empty lists', () => {
    const receipt = {
      response_scope: 'within_case',
      effective_document_ids: [4, 9],
      cited_document_ids: [],
      answer_sha256: 'abcdef0123456789ff',
    } as unknown as AnswerReceipt;
    expect(receiptLines(receipt)).toEqual([
      'scope: within_case',
      'sources: #4 #9',
      'cited: none',
      'answer: sha256:abcdef012345…',
    ]);
  });

  it.each([
    ['querying_model', 'Querying model…'],
    ['something_else', 'Thinking…'],
    [null, 'Thinking…'],
    ['toString', 'Thinking…'],
  ])('progress label of %s', (stage, label) => {
    expect(statusLabel(stage)).toBe(label);
  });
});
