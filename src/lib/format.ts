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

/** A date-only value as local midnight, any other text as the platform parses it; null for no date. */
export function parseDateValue(value: unknown): Date | null {
  if (isEmpty(value)) return null;
  const text = String(value);
  const dateOnly = parseDateOnly(text);
  if (dateOnly) return dateOnly;
  if (DATE_ONLY.test(text)) return null;
  const parsed = new Date(text);
  return Number.isNaN(parsed.getTime()) ? null : parsed;
}

/** The local calendar day of a date, as that day's UTC midnight; null beyond the range of dates. */
function localDayInUtc(date: Date): Date | null {
  const day = new Date(0);
  day.setUTCFullYear(date.getFullYear(), date.getMonth(), date.getDate());
  return Number.isNaN(day.getTime()) ? null : day;
}

/**
 * `toLocaleDateString` with a formatter made once, as one per value is costly in long lists.
 * A formatter keeps the time zone it was made in, so it formats in UTC the day read in the
 * current zone, and the text still follows a change of zone.
 */
function localDayFormat(options: Intl.DateTimeFormatOptions): (date: Date) => string {
  const utc = new Intl.DateTimeFormat('en-US', { ...options, timeZone: 'UTC' });
  return (date) => {
    const day = localDayInUtc(date);
    return day ? utc.format(day) : date.toLocaleDateString('en-US', options);
  };
}

/** A date's local day as "MM/DD/YYYY". */
export const formatNumericDate = localDayFormat({ month: '2-digit', day: '2-digit', year: 'numeric' });
const formatShortDay = localDayFormat({ month: 'short', day: 'numeric', year: 'numeric' });

/** "MM/DD/YYYY"; "—" when empty; the input unchanged when it is no date. */
export function formatDateOnly(value: unknown): string {
  if (isEmpty(value)) return MISSING;
  const date = parseDateValue(value);
  return date ? formatNumericDate(date) : String(value);
}

/** "Mar 5, 2024"; null when empty or no date. */
export function formatShortDate(value: unknown): string | null {
  const date = parseDateValue(value);
  return date ? formatShortDay(date) : null;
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

/** The singular for exactly 1, else the plural ("document", "documents"). */
export const plural = (count: number, one: string, many = `${one}s`) => (count === 1 ? one : many);

/** A count with en-US digit grouping: 12,345. */
export const formatCount = (count: number) => count.toLocaleString('en-US');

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
