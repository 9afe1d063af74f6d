// What a reader takes for the same text, made the same for comparing a quote with a page: curly
// quotes and apostrophes straight, every dash a hyphen, compatibility forms (ligatures, full-width
// letters, non-breaking blanks) in their plain form, accents and other combining marks dropped
// (so "naïve" typed and "naı̈ve" typeset as a dotless i under a diaeresis agree), letters in lower
// case and runs of blanks as one. Each folded character remembers the original one it came from.

const SINGLE_QUOTES = /[\u2018\u2019\u201a\u201b\u2032\u02bc]/u;
const DOUBLE_QUOTES = /[\u201c\u201d\u201e\u201f\u2033]/u;
const DASHES = /[\u2010-\u2015\u2212\ufe58\ufe63\uff0d]/u;
const MARKS = /\p{M}/u;
// Letters a typesetter draws without their dot so that an accent can sit there instead.
const DOTLESS: Record<string, string> = { '\u0131': 'i', '\u0237': 'j' };

/** One character (a code point) as it is compared. */
function foldChar(ch: string): string {
  if (ch < '\u0080') return ch.toLowerCase();
  if (SINGLE_QUOTES.test(ch)) return "'";
  if (DOUBLE_QUOTES.test(ch)) return '"';
  if (DASHES.test(ch)) return '-';
  let out = '';
  for (const part of ch.normalize('NFKD')) {
    if (MARKS.test(part)) continue;
    const plain = DOTLESS[part] ?? part;
    // A letter whose lower case is longer (İ) would not fold alike on both sides otherwise.
    const lower = plain.toLowerCase();
    out += lower.length === plain.length ? lower : plain;
  }
  return out;
}

export interface FoldedText {
  text: string;
  /** For each character of `text`, where its original character starts in the source. */
  from: number[];
  /** For each character of `text`, where its original character ends in the source. */
  to: number[];
}

/** The text folded, with the way back to the source. */
export function foldText(source: string): FoldedText {
  let text = '';
  const from: number[] = [];
  const to: number[] = [];
  let at = 0;
  for (const ch of source) {
    const end = at + ch.length;
    for (const unit of foldChar(ch).replace(/\s+/gu, ' ')) {
      if (unit === ' ' && text.endsWith(' ')) continue;
      for (let k = 0; k < unit.length; k++) {
        text += unit[k];
        from.push(at);
        to.push(end);
      }
    }
    at = end;
  }
  return { text, from, to };
}

/** The folded text alone, for a quote searched for. */
export const foldForSearch = (source: string) => foldText(source).text;
