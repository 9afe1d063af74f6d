// Real PDFs with a text layer for the generated demo documents, rendered from their page texts
// on first request and kept, so start-up does no PDF work. The same text gives the same bytes.
import { createHash } from 'node:crypto';
import { PDFDocument, StandardFonts, type PDFFont } from 'pdf-lib';
import type { DocumentRow } from '../store/types.js';
import { SEED_NOW } from './casefiles.js';

const PAGE = { width: 612, height: 792, margin: 72 };
const FONT_SIZE = 11;
const LEADING = 15;

const rendered = new Map<string, Promise<Uint8Array>>();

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

async function render(title: string, pages: string[]): Promise<Uint8Array> {
  const pdf = await PDFDocument.create();
  const font = await pdf.embedFont(StandardFonts.Helvetica);
  // Characters the standard font cannot encode would make drawText throw.
  const known = new Set(font.getCharacterSet());
  const printable = (text: string) =>
    [...text].map((ch) => (known.has(ch.codePointAt(0)!) ? ch : '?')).join('');
  pdf.setTitle(title);
  pdf.setProducer('velbrook demo');
  pdf.setCreator('velbrook demo');
  pdf.setCreationDate(new Date(SEED_NOW));
  pdf.setModificationDate(new Date(SEED_NOW));
  const width = PAGE.width - 2 * PAGE.margin;
  for (const text of pages) {
    const page = pdf.addPage([PAGE.width, PAGE.height]);
    let y = PAGE.height - PAGE.margin;
    for (const line of wrap(printable(text), font, width)) {
      if (y < PAGE.margin) break;
      if (line) page.drawText(line, { x: PAGE.margin, y, size: FONT_SIZE, font });
      y -= LEADING;
    }
  }
  return pdf.save({ useObjectStreams: false });
}

/** The document as PDF bytes: an upload's own bytes, else rendered from its page texts; null without either. */
export function documentPdf(doc: DocumentRow): Promise<Uint8Array> | null {
  if (doc.bytes && doc.content_type === 'application/pdf') return Promise.resolve(doc.bytes);
  if (!doc.pages?.length) return null;
  const key = createHash('sha256')
    .update(doc.filename)
    .update('\0')
    .update(doc.pages.join('\f'))
    .digest('hex');
  let bytes = rendered.get(key);
  if (!bytes) {
    bytes = render(doc.filename, doc.pages);
    rendered.set(key, bytes);
  }
  return bytes;
}
