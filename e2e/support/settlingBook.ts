// A 300-page PDF whose first page is smaller than the rest, as a book with a short title page:
// the viewer lays every page out at the first page's size until it has read each one's own, so
// while a citation deep in the book is shown, the pages above it keep growing. Made here with
// pdf-lib and uploaded into a case as a user would upload it.
import { PDFDocument, StandardFonts } from 'pdf-lib';
import { BACKEND } from './ports';
import { loginAnswer } from './session';

export const BOOK_PAGES = 300;
export const BOOK_CITED_PAGE = 250;
export const TITLE_SIZE: [number, number] = [612, 792];
export const PAGE_SIZE: [number, number] = [612, 1008];

/** The line low on each page that names it (a citation's quote). */
export const bookLine = (page: number) =>
  `The witness returned to exhibit ${page} and read its last paragraph aloud.`;

export async function settlingBookPdf(): Promise<Uint8Array> {
  const pdf = await PDFDocument.create({ updateMetadata: false });
  const font = await pdf.embedFont(StandardFonts.Helvetica);
  for (let n = 1; n <= BOOK_PAGES; n++) {
    const page = pdf.addPage(n === 1 ? TITLE_SIZE : PAGE_SIZE);
    page.drawText(n === 1 ? 'THE LONG RECORD' : `Page ${n}`, {
      x: 72,
      y: page.getHeight() - 96,
      size: 14,
      font,
    });
    if (n > 1) page.drawText(bookLine(n), { x: 72, y: 160, size: 11, font });
  }
  return pdf.save({ useObjectStreams: false });
}

/** Uploads a PDF into a case as the attorney; gives the new document's id. */
export async function uploadPdf(caseId: number, filename: string, bytes: Uint8Array): Promise<number> {
  const token = (await loginAnswer('u-attorney')).access_token as string;
  const form = new FormData();
  form.append('case_id', String(caseId));
  form.append('file', new Blob([Buffer.from(bytes)], { type: 'application/pdf' }), filename);
  const res = await fetch(`${BACKEND}/api/pipeline/upload`, {
    method: 'POST',
    headers: { authorization: `Bearer ${token}` },
    body: form,
  });
  if (!res.ok) throw new Error(`upload of ${filename}: ${res.status} ${await res.text()}`);
  return ((await res.json()) as { document_id: number }).document_id;
}
