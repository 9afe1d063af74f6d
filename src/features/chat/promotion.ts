// The two roads from an answer back into the case file: a note promoted from an answer that
// carries a complete provenance receipt for the case, and the fact corrections the assistant
// proposes. The note text written here is read back by the case overview's notes.
import { isPositiveId, isUuidV4, toPositiveId } from '../../lib/ids';
import { isRecord } from '../../lib/records';
import type { CaseFieldCorrection } from '../cases';
import { RECEIPT_SCHEMA, type ChatMessage, type CorrectionProposal } from './model';

export const PROMOTION_NOTICE = 'Promoted from Ask Velbrook — ad hoc chat scope, not a sealed snapshot.';

const PROMOTABLE_SCOPES = ['within_case', 'selected_documents'];
const PROMOTABLE_HIT_STATES = ['cited', 'uncited'];

const isSafeIndex = (value: unknown) =>
  typeof value === 'number' && Number.isSafeInteger(value) && value >= 0;
const absentOr = (value: unknown, test: (v: unknown) => boolean) =>
  value === undefined || value === null || test(value);

function isIdList(value: unknown): value is number[] {
  return Array.isArray(value) && value.every(isPositiveId) && new Set(value).size === value.length;
}

function isLocator(value: unknown): boolean {
  return (
    isRecord(value) &&
    isPositiveId(value.document_id) &&
    absentOr(value.chunk_index, isSafeIndex) &&
    absentOr(value.claimed_page, isPositiveId)
  );
}

/** Whether the receipt proves an answer of this one case, with well-formed sources and locators. */
export function isValidPromotionReceipt(receipt: unknown, caseId: unknown): boolean {
  const n = toPositiveId(caseId);
  if (n === null || !isRecord(receipt)) return false;
  const r = receipt;
  if (r.schema !== RECEIPT_SCHEMA || r.record_type !== 'modeled') return false;
  if (!PROMOTABLE_SCOPES.includes(r.response_scope as string)) return false;
  if (!PROMOTABLE_HIT_STATES.includes(r.source_hit_state as string)) return false;
  if (r.decision_code !== undefined && r.decision_code !== null) return false;
  if (r.case_id !== n) return false;
  const contributing = r.contributing_case_ids;
  if (!Array.isArray(contributing) || contributing.length !== 1 || contributing[0] !== n) return false;
  if (!isIdList(r.effective_document_ids) || !isIdList(r.cited_document_ids)) return false;
  if (r.response_scope === 'selected_documents') {
    const effective = new Set(r.effective_document_ids);
    if (effective.size === 0 || !r.cited_document_ids.every((id) => effective.has(id))) return false;
  }
  return Array.isArray(r.locators) && r.locators.every(isLocator);
}

export function isPromotableAnswer(msg: ChatMessage | null | undefined, caseId: unknown): boolean {
  if (!msg || msg.role !== 'assistant') return false;
  if (typeof msg.content !== 'string' || msg.content.trim() === '') return false;
  const model = msg.model;
  return (
    isValidPromotionReceipt(msg.receipt, caseId) &&
    isUuidV4(msg.sourceConversationId) &&
    isUuidV4(msg.sourceMessageId) &&
    typeof model === 'string' &&
    model !== '' &&
    model === model.trim()
  );
}

const ids = (list: unknown) =>
  Array.isArray(list) && list.length ? list.map((id) => `#${String(id)}`).join(' ') : 'none';

/** The answer, a blank line, then the disclosure block of the promotion. */
export function buildPromotedNoteContent(msg: ChatMessage): string {
  const receipt = isRecord(msg.receipt) ? msg.receipt : null;
  const disclosure = [
    '---',
    PROMOTION_NOTICE,
    `Scope: ${String(receipt?.response_scope ?? '')} · case ${String(receipt?.case_id ?? '')}`,
    `Sources considered: ${ids(receipt?.effective_document_ids)}`,
    `Cited: ${ids(receipt?.cited_document_ids)}`,
    `Model: ${msg.model ?? ''}`,
  ];
  return `${msg.content ?? ''}\n\n${disclosure.join('\n')}`;
}

/** The case facts the assistant may propose to correct, as its sentences name them. */
export const CORRECTION_FIELD_LABELS: Readonly<Record<string, string>> = {
  assigned_judge: 'assigned judge',
  ias_part: 'IAS part',
  court: 'court',
  county: 'county',
  case_status: 'case status',
  case_stage: 'case stage',
  next_appearance: 'next appearance',
  trial_date: 'trial date',
};

export function isCorrectableField(field: unknown): field is string {
  return typeof field === 'string' && Object.hasOwn(CORRECTION_FIELD_LABELS, field);
}

export function correctionFieldLabel(field: unknown): string {
  if (isCorrectableField(field)) return CORRECTION_FIELD_LABELS[field]!;
  return typeof field === 'string' && field ? field.replace(/_/g, ' ') : 'field';
}

const DETAIL_LIMIT = 160;

const text = (value: unknown) => (typeof value === 'string' ? value : '');

/** The rationale and the quote, which stay behind a toggle when long. */
export function proposalDetailIsLong(proposal: CorrectionProposal | null | undefined): boolean {
  const joined = [text(proposal?.source_quote), text(proposal?.rationale)].join(' ');
  return joined.length > DETAIL_LIMIT;
}

/** The case-fact correction that confirming the proposal sends. */
export function proposalCorrection(proposal: CorrectionProposal): CaseFieldCorrection {
  const correction: CaseFieldCorrection = { field: text(proposal.field), value: proposal.corrected_value };
  if (proposal.source_document_id !== null && proposal.source_document_id !== undefined)
    correction.source_document_id = proposal.source_document_id;
  const note = text(proposal.source_quote) || text(proposal.rationale);
  if (note) correction.source_note = note;
  return correction;
}
