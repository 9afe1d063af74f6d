// The case briefing as the Defense tab shows it: its text cut into titled sections at its
// "== … ==" lines, each body cleaned of broken table rows before it is drawn as Markdown;
// and the case's action items.
import { formatDateOnly } from '../../lib/format';

export interface BriefingSection {
  title: string;
  content: string[];
}

const isSpace = (ch: string | undefined) => ch !== undefined && /\s/.test(ch);
// Characters `.` does not match; lines are already cut at line feeds.
const isTerminator = (ch: string) => ch === '\r' || ch === '\u2028' || ch === '\u2029';

function runOf(line: string, from: number, test: (ch: string) => boolean): number {
  let end = from;
  while (end < line.length && test(line[end]!)) end++;
  return end;
}

/** Where a "SECTION <n>:" prefix starting at `at` lets the title start, latest first; none without one. */
function afterSectionPrefix(line: string, at: number): number[] {
  if (!line.startsWith('SECTION', at)) return [];
  const digits = runOf(line, runOf(line, at + 7, isSpace), (ch) => ch >= '0' && ch <= '9');
  const numberStart = runOf(line, at + 7, isSpace);
  if (digits === numberStart) return [];
  const colon = runOf(line, digits, isSpace);
  if (line[colon] !== ':') return [];
  const end = runOf(line, colon + 1, isSpace);
  return Array.from({ length: end - colon }, (_, i) => end - i);
}

/**
 * The title of a section title line, else null: what
 * /^={2,}\s*(?:SECTION\s*\d+\s*:\s*)?(.+?)\s*={2,}$/ captures, trimmed. The pattern itself
 * backtracks in cubic time on a long run of "=" or blanks, so its choices are walked here in
 * its own order, each checked in constant time.
 */
export function sectionTitleOf(line: string): string | null {
  const n = line.length;
  const leading = runOf(line, 0, (ch) => ch === '=');
  if (leading < 2) return null;
  // The longest tail of blanks and a closing run of at least two "=" starts at `tail`.
  let closing = n;
  while (closing > 0 && line[closing - 1] === '=') closing--;
  if (n - closing < 2) return null;
  let tail = closing;
  while (tail > 0 && isSpace(line[tail - 1])) tail--;
  const terminatorsBefore = new Int32Array(n + 1);
  for (let i = 0; i < n; i++)
    terminatorsBefore[i + 1] = terminatorsBefore[i]! + (isTerminator(line[i]!) ? 1 : 0);

  // The shortest title from `start`, when one fits before a valid tail.
  const titleFrom = (start: number): string | null => {
    const end = Math.max(tail, start + 1);
    if (end > n - 2 || terminatorsBefore[end]! - terminatorsBefore[start]! > 0) return null;
    return line.slice(start, end).trim();
  };

  for (let opening = leading; opening >= 2; opening--) {
    const blanks = runOf(line, opening, isSpace);
    for (let at = blanks; at >= opening; at--) {
      for (const start of [...afterSectionPrefix(line, at), at]) {
        const title = titleFrom(start);
        if (title !== null) return title;
      }
    }
  }
  return null;
}

/**
 * The sections of a briefing: text before the first title line is the "Summary"; a title
 * without lines of its own is dropped, and so is any section whose lines are blank.
 */
export function splitBriefingSections(text: string | null | undefined): BriefingSection[] {
  if (typeof text !== 'string') return [];
  const finished: BriefingSection[] = [];
  let open: BriefingSection = { title: 'Summary', content: [] };
  for (const raw of text.split('\n')) {
    const line = raw.endsWith('\r') ? raw.slice(0, -1) : raw;
    const title = sectionTitleOf(line);
    if (title === null) {
      open.content.push(line);
      continue;
    }
    if (open.content.length > 0 || finished.length === 0) finished.push(open);
    open = { title, content: [] };
  }
  if (open.content.length > 0) finished.push(open);
  return finished.filter((section) => section.content.join('').trim() !== '');
}

const isTableSeparator = (line: string) =>
  line.includes('--') && [...line].every((ch) => ch === '|' || ch === ':' || ch === '-' || isSpace(ch));

function countOf(line: string, part: string): number {
  return line.split(part).length - 1;
}

/**
 * A section body made safe for Markdown: rows with fewer than three "|", table separator rows
 * and horizontal rules go, and a line with an unmatched "**" loses all of them.
 */
export function cleanBriefingTable(text: string): string {
  if (!text) return '';
  return text
    .split('\n')
    .filter((line) => {
      if (line.trimStart().startsWith('|') && countOf(line, '|') < 3) return false;
      return !isTableSeparator(line);
    })
    .map((line) => (countOf(line, '**') % 2 === 1 ? line.replaceAll('**', '') : line))
    .join('\n');
}

export type ChipTone = 'red' | 'amber' | 'green' | 'accent' | 'neutral';

export function priorityTone(priority: unknown): ChipTone {
  if (priority === 'high' || priority === 'urgent') return 'red';
  return priority === 'medium' ? 'amber' : 'neutral';
}

export function statusTone(status: unknown): ChipTone {
  if (status === 'completed' || status === 'done') return 'green';
  return status === 'in_progress' ? 'accent' : 'neutral';
}

export function statusText(status: unknown): string {
  return typeof status === 'string' ? status.replaceAll('_', ' ') : '';
}

/** "Due: 03/05/2024", the deadline read as a local date; none without a deadline. */
export function dueText(deadline: unknown): string | null {
  return deadline === null || deadline === undefined || deadline === ''
    ? null
    : `Due: ${formatDateOnly(deadline)}`;
}
