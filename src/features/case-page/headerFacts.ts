// The facts under the case heading, each left out when the record has no value for it.
import { formatDateOnly, formatShortDate, humanizeValue } from '../../lib/format';
import { caseEmployer, latestIntelligenceAt, type CaseRecord } from '../cases';

export interface HeaderFact {
  label: string;
  value: string;
}

/** A record whose court data is not text cannot be shown as this case's facts. */
export class MalformedCaseRecordError extends Error {
  constructor(field: string) {
    super(`The case record's ${field} cannot be shown.`);
    this.name = 'MalformedCaseRecordError';
  }
}

function recordText(record: CaseRecord, field: keyof CaseRecord): string | null {
  const value: unknown = record[field];
  if (value === null || value === undefined || value === '') return null;
  if (typeof value === 'string') return value;
  if (typeof value === 'number' && Number.isFinite(value)) return String(value);
  throw new MalformedCaseRecordError(field);
}

export function headerFacts(record: CaseRecord): HeaderFact[] {
  const county = recordText(record, 'county');
  const accident = recordText(record, 'accident_date');
  const status = recordText(record, 'case_status');
  const updated = formatShortDate(latestIntelligenceAt(record));
  const facts: [string, string | null][] = [
    ['Index', recordText(record, 'nyscef_index_number')],
    ['Court', recordText(record, 'court')],
    ['Venue', county && `${humanizeValue(county)} County`],
    ['Employer', caseEmployer(record)],
    ['Accident', accident && formatDateOnly(accident)],
    ['Status', status && humanizeValue(status)],
    ['Updated', updated],
  ];
  return facts
    .filter((f): f is [string, string] => f[1] !== null)
    .map(([label, value]) => ({ label, value }));
}
