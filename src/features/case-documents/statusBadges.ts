// The badges of a document row, in the order they are shown: where the file came from, how
// and how surely it was classified, and how far its processing got.
import {
  confidenceBadge,
  documentSourceLabel,
  lexLabel,
  lexUnmapped,
  methodBadge,
  type CaseDocument,
} from '../documents';
import { operationalStateBadge } from '../documents';

export type BadgeTone = 'neutral' | 'amber' | 'green';

export interface StatusBadge {
  text: string;
  /** The tone's style; an operational state brings its own. */
  className: string;
  title?: string;
  /** The raw operational state, for the badge that shows it. */
  operationalState?: string;
}

export const BADGE_TONES: Readonly<Record<BadgeTone, string>> = Object.freeze({
  neutral: 'bg-bg-muted text-ink-700',
  amber: 'bg-partial/15 text-partial',
  green: 'bg-granted/10 text-granted',
});

const CONFIDENCE_TONES = { low: 'amber', middle: 'neutral', high: 'green' } as const;

/** What the flags say when the backend sent no operational state. */
export function processingSummary(doc: CaseDocument): string | null {
  if (doc.has_intelligence) return 'Fully processed';
  if (doc.has_chunks) return 'Chat only';
  if (doc.text_extracted === true) return 'Not indexed';
  if (doc.text_extracted === false) return 'Needs OCR';
  return null;
}

export function statusBadges(doc: CaseDocument): StatusBadge[] {
  const badges: StatusBadge[] = [];
  const neutral = BADGE_TONES.neutral;
  const source = documentSourceLabel(doc.source);
  if (source) badges.push({ text: source, className: neutral });
  const method = methodBadge(doc.classification_method);
  if (method) badges.push({ text: method.label, className: neutral, title: method.title });
  const lex = lexLabel(doc);
  if (lex) badges.push({ text: `Lex: ${lex}`, className: neutral });
  const confidence = confidenceBadge(doc.classification_confidence);
  if (confidence)
    badges.push({ text: confidence.text, className: BADGE_TONES[CONFIDENCE_TONES[confidence.tone]] });
  if (confidence?.tone === 'low' || lexUnmapped(doc))
    badges.push({ text: 'Needs review', className: BADGE_TONES.amber });
  if (typeof doc.confirmed_document_type === 'string' && doc.confirmed_document_type !== '')
    badges.push({ text: '✓ Confirmed', className: BADGE_TONES.green });
  const state = operationalStateBadge(doc.operational_state);
  if (state)
    badges.push({
      text: state.label,
      className: state.className,
      operationalState: String(doc.operational_state),
    });
  else {
    const summary = processingSummary(doc);
    if (summary) badges.push({ text: summary, className: neutral });
  }
  return badges;
}

/** A document whose text could not be read and that nothing was built from: text recovery may help. */
export function needsReprocess(doc: CaseDocument): boolean {
  return doc.text_extracted === false && doc.has_chunks !== true && doc.has_intelligence !== true;
}
