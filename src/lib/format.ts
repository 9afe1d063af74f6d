// Text forms of record values, shared by every view that shows case data.
// Dates show in en-US; a missing value shows as an em dash.

export const MISSING = '—';

const DATE_ONLY = /^(\d{4})-(\d{2})-(\d{2})$/;

function isEmpty(value: unknown): value is null | undefined | '' {
  return value === null || value === undefined || value === '';
}

/** A "YYYY-MM-DD" value as that day's local midnight (never shifted by the time zone), else null. */
export function parseDateOnly(value: string): Date | null {
  const match = DATE_ONLY.exec(value);
  if (!match) return null;
  const [year, month, day] = [Number(match[1]), Number(match[2]), Number(match[3])];
  const date = new Date(year, month - 1, day);
  // Reject days the calendar rolls over (2024-02-31).
  return date.getFullYear() === year && date.getMonth() === month - 1 && date.getDate() === day ? date : null;
}

/** A date-only value as local midnight, any other text as the platform parses it. */
function parseDateValue(value: unknown): Date | null {
  if (isEmpty(value)) return null;
  const text = String(value);
  const dateOnly = parseDateOnly(text);
  if (dateOnly) return dateOnly;
  if (DATE_ONLY.test(text)) return null;
  const parsed = new Date(text);
  return Number.isNaN(parsed.getTime()) ? null : parsed;
}

/** "MM/DD/YYYY"; "—" when empty; the input unchanged when it is no date. */
export function formatDateOnly(value: unknown): string {
  if (isEmpty(value)) return MISSING;
  const date = parseDateValue(value);
  if (!date) return String(value);
  return date.toLocaleDateString('en-US', { month: '2-digit', day: '2-digit', year: 'numeric' });
}

/** "Mar 5, 2024"; null when empty or no date. */
export function formatShortDate(value: unknown): string | null {
  const date = parseDateValue(value);
  return date ? date.toLocaleDateString('en-US', { month: 'short', day: 'numeric', year: 'numeric' }) : null;
}

/** trial_ready → "Trial Ready"; booleans as "Yes"/"No"; "—" when empty. */
export function humanizeValue(value: unknown): string {
  if (isEmpty(value)) return MISSING;
  if (typeof value === 'boolean') return value ? 'Yes' : 'No';
  if (typeof value === 'string') {
    return value.replace(/_/g, ' ').replace(/(^|\s)(\S)/g, (_m, space: string, first: string) => {
      return space + first.toUpperCase();
    });
  }
  if (typeof value === 'object') {
    try {
      return JSON.stringify(value);
    } catch {
      return String(value);
    }
  }
  return String(value);
}

/** "$1,234,568" (whole dollars); "—" when missing or not a number. */
export function formatUsd(value: unknown): string {
  if (isEmpty(value)) return MISSING;
  const amount = typeof value === 'number' ? value : Number(value);
  if (!Number.isFinite(amount)) return MISSING;
  return `$${amount.toLocaleString('en-US', { maximumFractionDigits: 0 })}`;
}

/** Markdown flattened to one line of plain text, for titles and previews. */
export function markdownToPlain(text: string | null | undefined): string {
  if (text === null || text === undefined) return '';
  return String(text)
    .replace(/```[\s\S]*?```/g, ' ')
    .replace(/`([^`]*)`/g, '$1')
    .replace(/\*\*([\s\S]*?)\*\*/g, '$1')
    .replace(/__([\s\S]*?)__/g, '$1')
    .replace(/(?<!\*)\*(?!\*)([^*]+?)(?<!\*)\*(?!\*)/g, '$1')
    .replace(/[*_]/g, '')
    .replace(/^#{1,6}[ \t]*/gm, '')
    .replace(/^[ \t]*\|.*$/gm, ' ')
    .replace(/^[ \t]*[-*+][ \t]+/gm, '')
    .replace(/^[ \t]*\d+[.)][ \t]+/gm, '')
    .replace(/\[([^\]]*)\]\([^)]*\)/g, '$1')
    .replace(/\s+/g, ' ')
    .trim();
}
