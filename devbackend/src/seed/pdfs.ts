// Real PDFs with a text layer for the generated demo documents, rendered from their page texts
// on first request and kept, so start-up does no PDF work. The same text gives the same bytes.
import { createHash } from 'node:crypto';
import { PDFDocument } from 'pdf-lib';
import type { DocumentRow } from '../store/types.js';
import { SEED_NOW } from './casefiles.js';
import { FONT_SIZE, layoutPage, PAGE, TEXT_FONT } from './pageLayout.js';

const rendered = new Map<string, Promise<Uint8Array>>();

async function render(title: string, pages: string[]): Promise<Uint8Array> {
  const pdf = await PDFDocument.create();
  const font = await pdf.embedFont(TEXT_FONT);
  pdf.setTitle(title);
  pdf.setProducer('velbrook demo');
  pdf.setCreator('velbrook demo');
  pdf.setCreationDate(new Date(SEED_NOW));
  pdf.setModificationDate(new Date(SEED_NOW));
  for (const text of pages) {
    const page = pdf.addPage([PAGE.width, PAGE.height]);
    for (const line of layoutPage(text, font))
      if (line.text) page.drawText(line.text, { x: PAGE.margin, y: line.y, size: FONT_SIZE, font });
  }
  return pdf.save({ useObjectStreams: false });
}

/** PDF bytes of page texts, titled by the file name; the same text gives the same bytes. */
export function pagesPdf(filename: string, pages: string[]): Promise<Uint8Array> {
  const key = createHash('sha256').update(filename).update('\0').update(pages.join('\f')).digest('hex');
  let bytes = rendered.get(key);
  if (!bytes) {
    bytes = render(filename, pages);
    rendered.set(key, bytes);
    // A failed render is not kept, so the next request tries again.
    bytes.catch(() => rendered.delete(key));
  }
  return bytes;
}

/** The document as PDF bytes: an upload's own bytes, else rendered from its page texts; null without either. */
export function documentPdf(doc: DocumentRow): Promise<Uint8Array> | null {
  if (doc.bytes && doc.content_type === 'application/pdf') return Promise.resolve(doc.bytes);
  if (!doc.pages?.length) return null;
  return pagesPdf(doc.filename, doc.pages);
}
