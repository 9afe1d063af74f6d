// What the thread view writes around an answer: progress labels, the scope line, the notes on
// unused sources and the receipt, and which follow-up suggestions are offered.
import type { AnswerReceipt, ChatMessage, ScopeDisclosure } from './model';

export const CHAT_STATUS_LABELS: Readonly<Record<string, string>> = {
  assembling_context: 'Assembling context…',
  querying_model: 'Querying model…',
  streaming_response: 'Streaming…',
};

export function statusLabel(stage: string | null | undefined): string {
  return (stage && Object.hasOwn(CHAT_STATUS_LABELS, stage) && CHAT_STATUS_LABELS[stage]) || 'Thinking…';
}

export const STARTER_PROMPTS = [
  'Give me the case posture',
  'Show the key evidence',
  'What should I verify first?',
] as const;

// Questions the assistant cannot answer well from a case file: recency, triage and drafting.
const HIDDEN_FOLLOW_UP =
  /(what changed|changed since|latest update|new uploads?|new documents?|recently added|which cases|need attention today|draft (?:a )?(?:memo|brief|motion|letter)|work product)/i;

export function filterFollowUps(suggestions: readonly unknown[] | null | undefined): string[] {
  if (!Array.isArray(suggestions)) return [];
  return suggestions.filter(
    (s): s is string => typeof s === 'string' && s.trim() !== '' && !HIDDEN_FOLLOW_UP.test(s),
  );
}

const count = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);
const length = (value: unknown) => (Array.isArray(value) ? value.length : 0);
const plural = (n: number, word: string) => `${n} ${word}${n === 1 ? '' : 's'}`;
const idList = (ids: unknown, separator: string) =>
  Array.isArray(ids) && ids.length ? ids.map((id) => `#${String(id)}`).join(separator) : null;

/** "3 selected sources were not used · 1 not in this case · 2 over budget", or null when none. */
export function disclosureLine(disclosure: ScopeDisclosure | null | undefined): string | null {
  const parts: [number, string][] = [
    [count(disclosure?.rejected_count), 'not in this case'],
    [count(disclosure?.non_operative_count), 'not operative'],
    [length(disclosure?.empty_text_document_ids), 'without text'],
    [length(disclosure?.budget_omitted_document_ids), 'over budget'],
  ];
  const total = parts.reduce((sum, [n]) => sum + n, 0);
  if (total <= 0) return null;
  const head = `${total} selected source${total === 1 ? ' was' : 's were'} not used`;
  return [head, ...parts.filter(([n]) => n > 0).map(([n, what]) => `${n} ${what}`)].join(' · ');
}

/** The lines of the collapsed receipt. */
export function receiptLines(receipt: AnswerReceipt): string[] {
  const lines = [
    `scope: ${String(receipt.response_scope ?? '')}`,
    `sources: ${idList(receipt.effective_document_ids, ' ') ?? 'none'}`,
    `cited: ${idList(receipt.cited_document_ids, ' ') ?? 'none'}`,
  ];
  if (typeof receipt.answer_sha256 === 'string' && receipt.answer_sha256)
    lines.push(`answer: sha256:${receipt.answer_sha256.slice(0, 12)}…`);
  return lines;
}

export interface ScopeLabel {
  text: string;
  title?: string;
}

/** Where an answer was drawn from: its selected documents, this case or the portfolio. */
export function answerScopeLabel(msg: ChatMessage): ScopeLabel | null {
  const effective = msg.effectiveDocumentIds ?? [];
  const ids = effective.length ? effective : (msg.scopedDocumentIds ?? []);
  if (msg.responseScope === 'selected_documents' || (!msg.responseScope && ids.length)) {
    return {
      text: `from ${plural(ids.length, 'selected doc')}`,
      title: `Answered only from documents: ${idList(ids, ', ') ?? ''}`,
    };
  }
  if (msg.responseScope === 'within_case') return { text: 'this case' };
  if (msg.responseScope === 'cross_portfolio') return { text: 'portfolio' };
  return null;
}

/** Whether an answer shows the line of scope, silos and model under it. */
export function hasAnswerMeta(msg: ChatMessage): boolean {
  return Boolean(msg.model || msg.silosUsed?.length || msg.scopedDocumentIds?.length || msg.responseScope);
}
