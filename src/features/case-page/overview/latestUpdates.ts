// The rows of the overview's "Latest Updates" card, from the case record alone.
import { formatShortDate } from '../../../lib/format';
import { isRecord } from '../../../lib/records';
import { latestIntelligenceAt, type CaseRecord } from '../../cases';
import type { CaseDocument } from '../../documents';
import type { NewSinceBriefing } from '../../pipeline';

export interface LatestUpdateRow {
  label: string;
  value: string;
  detail: string | null;
  documents: CaseDocument[];
  accent: boolean;
}

/** "1 document", "1,234 documents", grouped in the given (else the user's) locale. */
export function countText(n: number, word: string, locale?: string): string {
  return `${n.toLocaleString(locale)} ${word}${n === 1 ? '' : 's'}`;
}

function row(label: string, value: string, detail: string | null, extra: Partial<LatestUpdateRow> = {}) {
  return { label, value, detail, documents: [], accent: false, ...extra };
}

interface Dated {
  doc: CaseDocument;
  time: number;
  /** The UTC calendar day of its intake. */
  day: string;
}

function datedDocuments(documents: CaseDocument[]): Dated[] {
  const dated: Dated[] = [];
  for (const doc of documents) {
    const at = doc.created_at;
    const time = typeof at === 'string' && at !== '' ? Date.parse(at) : Number.NaN;
    if (!Number.isNaN(time)) dated.push({ doc, time, day: new Date(time).toISOString().slice(0, 10) });
  }
  return dated;
}

function intakeRows(documents: CaseDocument[], locale?: string): LatestUpdateRow[] {
  const dated = datedDocuments(documents);
  if (dated.length === 0)
    return [
      row(
        'Latest document intake',
        'No documents ingested yet',
        'This will update when documents are added to the case.',
      ),
    ];
  const newest = dated.reduce((a, b) => (b.time > a.time ? b : a));
  const oldest = dated.reduce((a, b) => (b.time < a.time ? b : a));
  const sameDay = dated.filter((d) => d.day === newest.day).map((d) => d.doc);
  return [
    row(
      'Latest document intake',
      `Case file last changed ${formatShortDate(newest.doc.created_at)}`,
      `${countText(sameDay.length, 'document', locale)} ingested ${formatShortDate(newest.day)}`,
      { documents: sameDay },
    ),
    row(
      'Case ingested',
      formatShortDate(oldest.doc.created_at) ?? '',
      `${countText(documents.length, 'document', locale)} currently on file`,
    ),
  ];
}

export function buildLatestUpdates(
  record: CaseRecord,
  newSince: NewSinceBriefing | null,
  locale?: string,
): LatestUpdateRow[] {
  const documents = Array.isArray(record.documents)
    ? record.documents.filter((d): d is CaseDocument => isRecord(d))
    : [];
  const counted = (flag: 'has_intelligence' | 'has_chunks' | 'text_extracted') =>
    documents.filter((d) => d[flag] === true).length;
  const latest = formatShortDate(latestIntelligenceAt(record));
  const analyzed = counted('has_intelligence');
  const rows = [
    ...intakeRows(documents, locale),
    row(
      'Intelligence freshness',
      latest ? `Current through ${latest}` : 'Intelligence not run',
      analyzed > 0
        ? `${countText(analyzed, 'document', locale)} analyzed`
        : 'Document intelligence has not produced analyzed-document counts yet.',
    ),
    row(
      'Search readiness',
      `${countText(counted('has_chunks'), 'document', locale)} indexed for chat`,
      `${countText(counted('text_extracted'), 'document', locale)} text extracted`,
    ),
  ];
  const briefed = formatShortDate(isRecord(record.case_briefing) ? record.case_briefing.generated_at : null);
  if (briefed)
    rows.push(
      row('Briefing', `Generated ${briefed}`, 'Use Regenerate Briefing after a material document update.'),
    );
  const fresh = Number(newSince?.count);
  if (newSince?.has_briefing === true && fresh > 0) {
    const since = formatShortDate(newSince.since);
    rows.push(
      row(
        'Since last briefing',
        `${countText(fresh, 'new document', locale)} after briefing`,
        since ? `Since ${since}` : null,
        {
          accent: true,
        },
      ),
    );
  }
  return rows;
}
