// The rules of the classification summary and the type corrector that need no view.
import { detailText } from '../../lib/api';
import { asRecord } from '../../lib/records';
import type { TypeCorrectionResult } from './api';
import type { ClassificationAlternative } from './model';
import { ALL_TYPE_KEYS, typeLabel } from './taxonomy';

export const TYPE_SEARCH_LIMIT = 20;
const SUGGESTION_LIMIT = 3;

export type ConfidenceTone = 'high' | 'middle' | 'low';

const clamp01 = (n: number) => Math.min(1, Math.max(0, n));

/** The confidence as a whole percentage (limited to 0 to 1) with its tone; null for a non-number. */
export function confidenceBadge(confidence: unknown): { text: string; tone: ConfidenceTone } | null {
  if (typeof confidence !== 'number' || Number.isNaN(confidence)) return null;
  const tone = confidence >= 0.85 ? 'high' : confidence >= 0.7 ? 'middle' : 'low';
  return { text: `${Math.round(clamp01(confidence) * 100)}%`, tone };
}

export const CLASSIFICATION_METHOD_LABELS: Readonly<Record<string, string>> = Object.freeze({
  rule: 'Rule',
  llm: 'LLM',
  junk_filter: 'Junk filter',
  knn: 'kNN',
});

export function methodBadge(method: unknown): { label: string; title: string } | null {
  if (typeof method !== 'string' || method === '') return null;
  return {
    label: Object.hasOwn(CLASSIFICATION_METHOD_LABELS, method)
      ? CLASSIFICATION_METHOD_LABELS[method]!
      : method,
    title: `Classification method: ${method}`,
  };
}

export interface Suggestion {
  type: string;
  /** 0 to 1; an absent confidence counts as 0. */
  confidence: number;
}

const CANONICAL = new Set(ALL_TYPE_KEYS);

/** The backend's alternatives that name another canonical type, in the order received, at most 3. */
export function suggestionsFor(alternatives: unknown, currentType: string): Suggestion[] {
  if (!Array.isArray(alternatives)) return [];
  const out: Suggestion[] = [];
  for (const entry of alternatives as ClassificationAlternative[]) {
    const type = asRecord(entry)?.document_type;
    if (typeof type !== 'string' || type === currentType || !CANONICAL.has(type)) continue;
    const confidence = Number(entry.confidence);
    out.push({ type, confidence: Number.isFinite(confidence) ? clamp01(confidence) : 0 });
    if (out.length === SUGGESTION_LIMIT) break;
  }
  return out;
}

/** Canonical types other than the current one whose label holds the query (any case). */
export function searchTypes(query: string, currentType: string): string[] {
  const wanted = query.trim().toLowerCase();
  if (!wanted) return [];
  return ALL_TYPE_KEYS.filter(
    (key) => key !== currentType && typeLabel(key).toLowerCase().includes(wanted),
  ).slice(0, TYPE_SEARCH_LIMIT);
}

/** What a correction did, as the success toast tells it. */
export function correctionMessage(newType: string, result: TypeCorrectionResult | null | undefined): string {
  const answer = asRecord(result) ?? {};
  const deleted = Object.values(asRecord(answer.intelligence_deleted) ?? {}).reduce<number>((sum, value) => {
    const n = Number(value);
    return sum + (typeof value !== 'boolean' && Number.isFinite(n) ? n : 0);
  }, 0);
  const sentences = [`Set to ${typeLabel(newType)}.`];
  if (deleted > 0)
    sentences.push(`${deleted} derived intelligence row${deleted === 1 ? '' : 's'} cleared for rebuild.`);
  if (answer.reextraction_scheduled === true)
    sentences.push(
      answer.reextraction_runner === 'temporal' ? 'Re-extraction queued (durable).' : 'Re-extraction queued.',
    );
  else if (deleted > 0) sentences.push('Re-extraction not scheduled — run Update Intelligence to rebuild.');
  return sentences.join(' ');
}

/** The failure toast's description: the answer's `detail` (as text, whatever it is), else the message. */
export function correctionFailureText(detail: unknown, message: string | null | undefined): string {
  return detailText(detail) ?? (message || 'Network error');
}
