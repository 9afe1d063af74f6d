import { hasPromotionSource } from '../cases';
import type { ChatMessage } from './model';
import {
  buildPromotedNoteContent,
  correctionFieldLabel,
  isPromotableAnswer,
  isValidPromotionReceipt,
  proposalCorrection,
  proposalDetailIsLong,
} from './promotion';

const CONVERSATION = '3f2b8c1e-9d4a-4b7e-8f21-0c6d5e4a3b21';
const MESSAGE = '7a1c2d3e-4f5a-4b6c-9d7e-8f9a0b1c2d3e';

const receipt = (fields: Record<string, unknown> = {}) => ({
  schema: 'chat_provenance.v1',
  record_type: 'modeled',
  response_scope: 'within_case',
  source_hit_state: 'cited',
  decision_code: null,
  case_id: 12,
  contributing_case_ids: [12],
  effective_document_ids: [4, 9],
  cited_document_ids: [9],
  locators: [{ document_id: 9, chunk_index: 0, claimed_page: 2 }],
  answer_sha256: 'ab',
  ...fields,
});

const answer = (fields: Partial<ChatMessage> = {}): ChatMessage => ({
  role: 'assistant',
  id: 'a-1',
  content: 'The ladder slipped.',
  model: 'm1',
  receipt: receipt() as ChatMessage['receipt'],
  sourceConversationId: CONVERSATION,
  sourceMessageId: MESSAGE,
  ...fields,
});

describe('promotion of an answer', () => {
  it.each<[string, unknown, unknown, boolean]>([
    ['a complete receipt of the case', receipt(), 12, true],
    ['the case id as canonical text', receipt(), '12', true],
    ['an uncited answer', receipt({ source_hit_state: 'uncited' }), 12, true],
    [
      'selected documents citing among them',
      receipt({ response_scope: 'selected_documents', cited_document_ids: [4] }),
      12,
      true,
    ],
    ['locators without chunk or page', receipt({ locators: [{ document_id: 9 }] }), 12, true],
    ['another case on screen', receipt(), 13, false],
    ['no case', receipt(), null, false],
    ['a list', [receipt()], 12, false],
    ['a portfolio scope', receipt({ response_scope: 'cross_portfolio' }), 12, false],
    ['another record type', receipt({ record_type: 'deterministic' }), 12, false],
    ['another schema', receipt({ schema: 'chat_provenance.v2' }), 12, false],
    ['a decision code', receipt({ decision_code: 'refused' }), 12, false],
    ['no usable sources', receipt({ source_hit_state: 'no_usable_sources' }), 12, false],
    ['the case id as text in the receipt', receipt({ case_id: '12' }), 12, false],
    ['two contributing cases', receipt({ contributing_case_ids: [12, 13] }), 12, false],
    ['a repeated source', receipt({ effective_document_ids: [4, 4] }), 12, false],
    ['a source id of 0', receipt({ cited_document_ids: [0] }), 12, false],
    [
      'a cited id outside the selected documents',
      receipt({ response_scope: 'selected_documents', cited_document_ids: [5] }),
      12,
      false,
    ],
    [
      'no selected documents',
      receipt({ response_scope: 'selected_documents', effective_document_ids: [], cited_document_ids: [] }),
      12,
      false,
    ],
    ['locators missing', receipt({ locators: undefined }), 12, false],
    ['a negative chunk', receipt({ locators: [{ document_id: 9, chunk_index: -1 }] }), 12, false],
    ['a page of 0', receipt({ locators: [{ document_id: 9, claimed_page: 0 }] }), 12, false],
  ])('a receipt with %s: %s', (_, given, caseId, valid) => {
    expect(isValidPromotionReceipt(given, caseId)).toBe(valid);
  });

  it.each<[string, Partial<ChatMessage>, boolean]>([
    ['a provable answer', {}, true],
    ['a question', { role: 'user' }, false],
    ['a blank answer', { content: '  ' }, false],
    ['a model with a leading space', { model: ' m1' }, false],
    ['no model', { model: undefined }, false],
    ['an upper-case conversation id', { sourceConversationId: CONVERSATION.toUpperCase() }, false],
    ['no message id', { sourceMessageId: null }, false],
  ])('%s may be promoted: %s', (_, fields, promotable) => {
    expect(isPromotableAnswer(answer(fields), 12)).toBe(promotable);
  });

  it('writes the answer, then the disclosure block, which a reader splits off again', () => {
    const body = 'Findings\n\n---\n\nA rule inside the answer.';
    const note = buildPromotedNoteContent(answer({ content: body }));
    expect(note).toBe(
      `${body}\n\n---\nPromoted from Ask Velbrook — ad hoc chat scope, not a sealed snapshot.\n` +
        'Scope: within_case · case 12\nSources considered: #4 #9\nCited: #9\nModel: m1',
    );
    expect(note.slice(0, note.lastIndexOf('\n\n---\n'))).toBe(body);
  });

  it('says "none" for an answer without sources', () => {
    const note = buildPromotedNoteContent(
      answer({
        receipt: receipt({ effective_document_ids: [], cited_document_ids: [] }) as ChatMessage['receipt'],
      }),
    );
    expect(note.split('\n').slice(-3, -1)).toEqual(['Sources considered: none', 'Cited: none']);
  });

  it.each<[unknown, unknown, boolean]>([
    [CONVERSATION, MESSAGE, true],
    [CONVERSATION, null, false],
    [CONVERSATION.toUpperCase(), MESSAGE, false],
    ['3f2b8c1e-9d4a-1b7e-8f21-0c6d5e4a3b21', MESSAGE, false],
  ])('recognises a promoted note by its two ids: %s %s', (conversation, message, promoted) => {
    expect(
      hasPromotionSource({
        source_conversation_id: conversation as string,
        source_message_id: message as string,
      }),
    ).toBe(promoted);
  });
});

describe('correction proposals', () => {
  it.each<[unknown, string]>([
    ['trial_date', 'trial date'],
    ['ias_part', 'IAS part'],
    ['assigned_judge', 'assigned judge'],
    ['next_appearance', 'next appearance'],
    ['venue_override_note', 'venue override note'],
    [undefined, 'field'],
    ['', 'field'],
    ['hasOwnProperty', 'hasOwnProperty'],
  ])('labels %s as %s', (field, label) => {
    expect(correctionFieldLabel(field)).toBe(label);
  });

  it.each<[number, number, boolean]>([
    [100, 60, true],
    [100, 59, false],
  ])('a rationale of %i and a quote of %i characters hide behind a toggle: %s', (r, q, long) => {
    expect(proposalDetailIsLong({ rationale: 'r'.repeat(r), source_quote: 'q'.repeat(q) })).toBe(long);
  });

  it('sends the corrected value, its source and the quote (else the rationale) as the note', () => {
    expect(
      proposalCorrection({
        field: 'case_status',
        corrected_value: 'trial_ready',
        source_document_id: 44,
        source_quote: '',
        rationale: 'A note of issue is on file.',
      }),
    ).toEqual({
      field: 'case_status',
      value: 'trial_ready',
      source_document_id: 44,
      source_note: 'A note of issue is on file.',
    });
    expect(proposalCorrection({ field: 'court', corrected_value: 'Kings' })).toEqual({
      field: 'court',
      value: 'Kings',
    });
  });
});
