// How a note promoted from an assistant answer is read back: its body, its disclosure and a title.
import { markdownToPlain } from '../../../lib/format';

const SEPARATOR = '\n\n---\n';

/** The body before the last separator and the disclosure after it; without one, all body. */
export function splitPromotedNote(content: unknown): { body: string; disclosure: string | null } {
  const text = typeof content === 'string' ? content : '';
  const at = text.lastIndexOf(SEPARATOR);
  return at < 0
    ? { body: text, disclosure: null }
    : { body: text.slice(0, at), disclosure: text.slice(at + SEPARATOR.length) };
}

/** The first sentence of the body as plain text, else "Promoted analysis". */
export function promotedNoteTitle(body: string): string {
  const plain = markdownToPlain(body);
  const end = /[.!?]\s/.exec(plain);
  return (end ? plain.slice(0, end.index + 1) : plain) || 'Promoted analysis';
}
