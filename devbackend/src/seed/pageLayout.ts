// How a page text of a generated demo document is laid out in its PDF: which characters the
// standard font can draw, where lines wrap and which lines fit on the page. The renderer draws
// exactly these lines, so whatever is read from them stands in the PDF's text layer.
import { PDFDocument, StandardFonts, type PDFFont } from 'pdf-lib';

export const PAGE = { width: 612, height: 792, margin: 72 };
export const FONT_SIZE = 11;
export const LEADING = 15;
export const TEXT_FONT = StandardFonts.Helvetica;

/** One line of a page: its text ("" for the gap between paragraphs) and its baseline. */
export interface LaidOutLine {
  text: string;
  y: number;
}

let measuring: Promise<PDFFont> | null = null;

/** The text font, for measuring only (each rendered PDF embeds its own copy). */
export function layoutFont(): Promise<PDFFont> {
  measuring ??= PDFDocument.create().then((pdf) => pdf.embedFont(TEXT_FONT));
  return measuring;
}

function wrap(text: string, font: PDFFont, width: number): string[] {
  const lines: string[] = [];
  for (const paragraph of text.split('\n')) {
    let line = '';
    for (const word of paragraph.split(/\s+/).filter(Boolean)) {
      const candidate = line ? `${line} ${word}` : word;
      if (line && font.widthOfTextAtSize(candidate, FONT_SIZE) > width) {
        lines.push(line);
        line = word;
      } else line = candidate;
    }
    lines.push(line);
  }
  return lines;
}

/** A character the font cannot encode becomes "?"; line breaks and other white space stay breaks and blanks. */
function printable(ch: string, known: Set<number>): string {
  if (ch === '\n' || known.has(ch.codePointAt(0)!)) return ch;
  return /\s/.test(ch) ? ' ' : '?';
}

/** The lines of one page as drawn, paragraphs apart by an empty line; lines below the margin are cut. */
export function layoutPage(text: string, font: PDFFont): LaidOutLine[] {
  const known = new Set(font.getCharacterSet());
  const drawable = [...text].map((ch) => printable(ch, known)).join('');
  const lines: LaidOutLine[] = [];
  let y = PAGE.height - PAGE.margin;
  for (const line of wrap(drawable, font, PAGE.width - 2 * PAGE.margin)) {
    if (y < PAGE.margin) break;
    lines.push({ text: line, y });
    y -= LEADING;
  }
  return lines;
}
