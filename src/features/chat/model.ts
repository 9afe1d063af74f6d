// The assistant's records (the request, the stream payloads, the final answer with its
// provenance receipt, the messages of a thread) and the pure rules that build them.
import type { EvidenceCitation } from '../documents';
import { toPositiveId } from '../../lib/ids';
import { isRecord, type UnknownRecord } from '../../lib/records';

export type ResponseScope = 'within_case' | 'selected_documents' | 'cross_portfolio';
export type SourceHitState = 'cited' | 'uncited' | 'no_usable_sources';
export type ResponseMode = 'targeted' | 'full';
/** The scope a panel asks in, per surface. */
export type ScopeMode = 'case' | 'docs' | 'portfolio';

/** What a caller asks; the body sent is built by `chatRequestBody`. */
export interface ChatStreamRequest {
  query: string;
  scope?: string | null;
  model?: string | null;
  response_mode?: string | null;
  include_dravolt?: boolean | null;
  armed_silos?: readonly string[] | null;
  /** A number or canonical id text; 0, empty or absent mean none. */
  case_id?: number | string | null;
  conversation_id?: string | null;
  document_ids?: readonly number[] | null;
}

/** The JSON body of the stream request, keys in this order. */
export interface ChatRequestBody {
  query: string;
  scope: string;
  model: string;
  response_mode: string;
  include_dravolt: boolean;
  armed_silos?: string[];
  case_id?: number;
  conversation_id?: string;
  document_ids?: number[];
}

export interface StatusPayload {
  stage?: string;
  context_tokens?: number;
  [field: string]: unknown;
}

export interface RoutePayload {
  route?: string;
  provider?: string;
  model?: string;
  [field: string]: unknown;
}

export interface SiloActivity {
  silo?: string;
  tool?: string;
  /** "running" while the lookup runs; any other value means it ended. */
  status?: string;
  summary?: string;
  [field: string]: unknown;
}

export interface Silo {
  slug: string;
  name: string;
  description?: string;
  active?: boolean;
  [field: string]: unknown;
}

/** One of the engine's cross-silo directives for a case. */
export interface SiloDirective {
  id?: unknown;
  directive_type?: string;
  priority?: string;
  title?: string;
  description?: string;
}

export interface CorrectionProposal {
  proposal_id?: unknown;
  field?: string;
  current_value?: string;
  corrected_value?: string;
  source_document_id?: number | null;
  source_quote?: string;
  rationale?: string;
  [field: string]: unknown;
}

export interface ScopeDisclosure {
  rejected_count?: number;
  non_operative_count?: number;
  empty_text_document_ids?: number[];
  budget_omitted_document_ids?: number[];
}

export interface ReceiptLocator {
  document_id: number;
  chunk_index: number | null;
  claimed_page: number | null;
}

export const RECEIPT_SCHEMA = 'chat_provenance.v1';

export interface AnswerReceipt {
  schema: string;
  record_type: string;
  response_scope: ResponseScope;
  source_hit_state: SourceHitState;
  decision_code?: string | null;
  case_id: number | null;
  contributing_case_ids: number[];
  effective_document_ids: number[];
  cited_document_ids: number[];
  locators: ReceiptLocator[];
  answer_sha256: string;
  scope_disclosure?: ScopeDisclosure;
}

/** The payload of "done": the complete answer. */
export interface ChatAnswer {
  full_text?: string;
  model?: string;
  route?: string;
  citations?: EvidenceCitation[];
  silos_used?: string[];
  scoped_document_ids?: number[];
  response_scope?: ResponseScope;
  effective_document_ids?: number[];
  source_hit_state?: SourceHitState;
  scope_disclosure?: ScopeDisclosure;
  receipt?: AnswerReceipt;
  conversation_id?: string;
  assistant_message_id?: string;
  follow_up_suggestions?: string[];
  context_tokens?: number;
}

export type ProposalState = 'pending' | 'confirming' | 'confirmed' | 'unavailable' | 'error' | 'dismissed';

export interface ChatMessage {
  role: 'user' | 'assistant' | 'proposal';
  id: string;
  content?: string;
  model?: string;
  citations?: EvidenceCitation[];
  silosUsed?: string[];
  scopedDocumentIds?: number[];
  responseScope?: ResponseScope | null;
  effectiveDocumentIds?: number[];
  sourceHitState?: SourceHitState | null;
  scopeDisclosure?: ScopeDisclosure | null;
  receipt?: AnswerReceipt | null;
  sourceConversationId?: string | null;
  sourceMessageId?: string | null;
  proposal?: CorrectionProposal;
  /** The case the question that brought the proposal was asked about; only it may be corrected. */
  proposalCaseId?: number | null;
  proposalState?: ProposalState;
  proposalError?: string | null;
}

export interface ThreadSnapshot {
  messages: ChatMessage[];
  conversationId: string | null;
  followUps: string[];
}

export interface StoredMessage {
  role?: string;
  content?: string;
  id?: string;
  model?: string;
  citations?: EvidenceCitation[];
  receipt?: AnswerReceipt | null;
}

/** A conversation read back from the backend. */
export interface StoredConversation {
  messages: StoredMessage[];
}

export const INTERRUPTED_MARKER = '[Answer interrupted before completion.]';
export const STOPPED_MARKER = '[Answer interrupted — stopped before completion.]';
export const CLOSED_MARKER = '[Answer interrupted — the panel was closed before completion.]';

/** Why an answer still streaming was banked: the user stopped it, or its panel closed. */
export type BankReason = 'stopped' | 'closed';

/** A partial answer kept with its marker, after a blank line. */
export function interruptedContent(text: string, marker: string): string {
  return `${text}\n\n${marker}`;
}

export function chatRequestBody(request: ChatStreamRequest): ChatRequestBody {
  const body: ChatRequestBody = {
    query: request.query,
    scope: request.scope || 'cross_portfolio',
    model: request.model || 'fast',
    response_mode: request.response_mode || 'targeted',
    include_dravolt: request.include_dravolt ?? false,
  };
  if (request.armed_silos?.length) body.armed_silos = [...request.armed_silos];
  const caseId = toPositiveId(request.case_id);
  if (caseId !== null) body.case_id = caseId;
  if (request.conversation_id) body.conversation_id = request.conversation_id;
  if (request.document_ids?.length) body.document_ids = [...request.document_ids];
  return body;
}

/**
 * Why a final answer cannot belong to the question asked: it names another conversation than
 * the one continued, or its receipt another case than the one asked about. Null when it fits.
 */
export function answerMismatch(answer: ChatAnswer, sent: ChatRequestBody): string | null {
  const conversation = answer.conversation_id;
  if (sent.conversation_id && conversation != null && conversation !== sent.conversation_id)
    return 'conversation';
  const receiptCase = isRecord(answer.receipt) ? answer.receipt.case_id : undefined;
  if (sent.case_id !== undefined && receiptCase != null && receiptCase !== sent.case_id) return 'case';
  return null;
}

const listOr = <T>(value: unknown, fallback: T[] = []): T[] =>
  Array.isArray(value) ? (value as T[]) : fallback;
const textOr = (value: unknown): string | undefined => (typeof value === 'string' ? value : undefined);
const recordOrNull = <T>(value: unknown): T | null => (isRecord(value) ? (value as T) : null);

/** A final answer as a message of the thread; tolerant of fields that are missing or malformed. */
export function answerMessage(answer: ChatAnswer, id: string): ChatMessage {
  const a = (isRecord(answer) ? answer : {}) as UnknownRecord;
  return {
    role: 'assistant',
    id,
    content: textOr(a.full_text) ?? '',
    model: textOr(a.model),
    citations: listOr<EvidenceCitation>(a.citations),
    silosUsed: listOr<string>(a.silos_used),
    scopedDocumentIds: listOr<number>(a.scoped_document_ids),
    responseScope: (textOr(a.response_scope) as ResponseScope | undefined) ?? null,
    effectiveDocumentIds: listOr<number>(a.effective_document_ids),
    sourceHitState: (textOr(a.source_hit_state) as SourceHitState | undefined) ?? null,
    scopeDisclosure: recordOrNull<ScopeDisclosure>(a.scope_disclosure),
    receipt: recordOrNull<AnswerReceipt>(a.receipt),
    sourceConversationId: textOr(a.conversation_id) ?? null,
    sourceMessageId: textOr(a.assistant_message_id) ?? null,
  };
}

/** The messages of a stored conversation, in order, as the thread shows them. */
export function storedMessages(stored: unknown, conversationId: string): ChatMessage[] {
  return listOr<unknown>(stored)
    .filter(isRecord)
    .map((m, position) => {
      const role = m.role === 'assistant' ? 'assistant' : 'user';
      const storedId = textOr(m.id);
      const receipt = recordOrNull<AnswerReceipt>(m.receipt);
      return {
        role,
        id: storedId ?? `${role[0]}-${position}`,
        content: textOr(m.content) ?? '',
        model: textOr(m.model),
        citations: listOr<EvidenceCitation>(m.citations),
        receipt,
        responseScope: receipt?.response_scope ?? null,
        effectiveDocumentIds: listOr<number>(receipt?.effective_document_ids),
        sourceHitState: receipt?.source_hit_state ?? null,
        scopeDisclosure: recordOrNull<ScopeDisclosure>(receipt?.scope_disclosure),
        sourceConversationId: conversationId,
        sourceMessageId: role === 'assistant' ? (storedId ?? null) : null,
      };
    });
}

/**
 * Message ids: the prefix and the wall-clock millisecond, with "-1", "-2"… for further ids in
 * the same millisecond (or after the clock stepped back), so no two ids of a page are equal.
 */
export function createMessageIds(clock: () => number = () => Date.now()): (prefix: 'u-' | 'a-') => string {
  let lastMs = Number.NEGATIVE_INFINITY;
  let repeat = 0;
  return (prefix) => {
    const now = clock();
    if (now > lastMs) {
      lastMs = now;
      repeat = 0;
    } else repeat += 1;
    return repeat === 0 ? `${prefix}${lastMs}` : `${prefix}${lastMs}-${repeat}`;
  };
}

/** The stable message id of a correction proposal. */
export function proposalMessageId(proposalId: unknown): string {
  return `p-${String(proposalId)}`;
}
