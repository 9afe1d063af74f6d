// The title a document is listed under: its file name stripped of path, extension, leading
// dates and scanner words, in title case; the type label where the name says nothing.
import { displayTypeKey, typeLabel, type CaseDocument } from '../documents';

const EXTENSION = /\.[A-Za-z0-9]{1,5}$/;
const LEADING_DATE = /^\d{4}[-_]\d{2}[-_]\d{2}[-_ ]*/;
// A scanner's word only counts as one when a separator, a digit or the end follows it, so
// "Doctor_report" keeps its first word.
const GENERIC_WORD = /^(?:document|image|scan|img|doc)(?=[-_ \d]|$)[-_ ]*\d*[-_ ]*/i;
const TRAILING_WORD = /[-_ ]+(?:copy|final)$/i;
const WORD_START = /(?<![A-Za-z0-9_])[a-z]/g;

/** The type label of the document, or null when it names no known type. */
function knownTypeLabel(doc: CaseDocument): string | null {
  const label = typeLabel(displayTypeKey(doc));
  return label === 'unknown' ? null : label;
}

export function documentDisplayTitle(doc: CaseDocument): string {
  const filename = typeof doc.filename === 'string' ? doc.filename.trim() : '';
  const label = knownTypeLabel(doc);
  if (filename === '' || filename === 'Untitled') return label ?? (filename || 'Untitled');

  const lastSegment = filename.split(/[/\\]/).pop() ?? '';
  const title = lastSegment
    .replace(EXTENSION, '')
    .replace(LEADING_DATE, '')
    .replace(GENERIC_WORD, '')
    .replace(TRAILING_WORD, '')
    .replace(/_+/g, ' ')
    .replace(/\s{2,}/g, ' ')
    .trim();
  if (title) return title.replace(WORD_START, (letter) => letter.toUpperCase());
  return label ?? filename;
}
