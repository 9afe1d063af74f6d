// Assembling an exhibit package from a case's documents: one PDF binder (an index page, then a
// slip sheet and the pages of each exhibit) or a ZIP of the exhibits' own files, lettered in the
// basket's order. Documents that cannot go in are listed with the reason.
import { zipSync } from 'fflate';
import { PDFDocument, StandardFonts, rgb } from 'pdf-lib';
import { SEED_NOW } from '../seed/casefiles.js';
import { layoutPage, PAGE } from '../seed/pageLayout.js';
import { documentBytes } from './documentContent.js';
import type { CaseRow, DocumentRow } from './types.js';

export type ExportFormat = 'binder' | 'zip';

export interface Exhibit {
  letter: string;
  document_id: number;
  filename: string;
  pages: number | null;
}

export interface Skipped {
  document_id: number;
  filename: string | null;
  reason: string;
}

export interface Package {
  bytes: Uint8Array;
  filename: string;
  contentType: string;
  exhibits: Exhibit[];
  skipped: Skipped[];
}

/** A, B, … Z, AA: the bijective base-26 numeral of the position plus one. */
export function exhibitLetter(index: number): string {
  let n = index + 1;
  let letters = '';
  while (n > 0) {
    letters = String.fromCharCode(65 + ((n - 1) % 26)) + letters;
    n = Math.floor((n - 1) / 26);
  }
  return letters;
}

interface Candidate {
  doc: DocumentRow;
  bytes: Uint8Array;
  contentType: string;
}

const RETIRED = new Set(['junk', 'dismissed', 'skipped']);

/** The chosen documents with their bytes, and those left out with why. */
async function gather(docs: (DocumentRow | undefined)[], ids: number[], c: CaseRow, format: ExportFormat) {
  const usable: Candidate[] = [];
  const skipped: Skipped[] = [];
  for (const [index, id] of ids.entries()) {
    const doc = docs[index];
    const skip = (reason: string) =>
      skipped.push({ document_id: id, filename: doc?.filename ?? null, reason });
    if (!doc || doc.case_id !== c.id) {
      skip('Not a document of this case');
      continue;
    }
    if (RETIRED.has(doc.file_state)) {
      skip('Removed from the case file');
      continue;
    }
    const stored = doc.damaged ? null : await documentBytes(doc);
    if (!stored) {
      skip(doc.damaged ? 'The stored file is damaged' : 'No file is stored for this document');
      continue;
    }
    const placeable = stored.contentType === 'application/pdf' || stored.contentType === 'image/jpeg';
    if (format === 'binder' && !placeable) {
      skip(`A ${stored.contentType} file cannot be bound into a PDF; export a ZIP to include it`);
      continue;
    }
    usable.push({ doc, bytes: stored.bytes, contentType: stored.contentType });
  }
  return { usable, skipped };
}

async function binder(c: CaseRow, usable: Candidate[], skipped: Skipped[]) {
  const pdf = await PDFDocument.create();
  const font = await pdf.embedFont(StandardFonts.Helvetica);
  const bold = await pdf.embedFont(StandardFonts.HelveticaBold);
  const caption = c.case_caption ?? `KES-${c.id}`;
  pdf.setTitle(`Exhibits — ${caption}`);
  pdf.setProducer('velbrook exhibit export');
  pdf.setCreationDate(new Date(SEED_NOW));
  const textPage = (text: string) => {
    const page = pdf.addPage([PAGE.width, PAGE.height]);
    for (const line of layoutPage(text, font))
      if (line.text) page.drawText(line.text, { x: PAGE.margin, y: line.y, size: 11, font });
    return page;
  };
  const index = pdf.addPage([PAGE.width, PAGE.height]);
  const exhibits: Exhibit[] = [];
  for (const [i, item] of usable.entries()) {
    const letter = exhibitLetter(i);
    const slip = textPage(`\n\n\n\n\n\n\n\n\n\n${item.doc.filename}\nDocument #${item.doc.id}`);
    slip.drawText(`EXHIBIT ${letter}`, { x: PAGE.margin, y: PAGE.height / 2 + 60, size: 36, font: bold });
    let pages: number | null = 1;
    if (item.contentType === 'application/pdf') {
      try {
        const source = await PDFDocument.load(item.bytes);
        const copied = await pdf.copyPages(source, source.getPageIndices());
        for (const page of copied) pdf.addPage(page);
        pages = copied.length;
      } catch {
        pdf.removePage(pdf.getPageIndices().at(-1)!);
        skipped.push({
          document_id: item.doc.id,
          filename: item.doc.filename,
          reason: 'The stored PDF could not be read',
        });
        continue;
      }
    } else {
      const image = await pdf.embedJpg(item.bytes);
      const page = pdf.addPage([PAGE.width, PAGE.height]);
      const box = image.scaleToFit(PAGE.width - 2 * PAGE.margin, PAGE.height - 2 * PAGE.margin);
      page.drawImage(image, {
        x: (PAGE.width - box.width) / 2,
        y: (PAGE.height - box.height) / 2,
        ...box,
      });
    }
    exhibits.push({ letter, document_id: item.doc.id, filename: item.doc.filename, pages });
  }
  // The index page lists what the binder holds, now that it is known.
  const lines = [
    'EXHIBIT INDEX',
    caption,
    c.nyscef_index_number ? `Index No. ${c.nyscef_index_number}` : '',
    '',
    ...exhibits.map(
      (e) => `Exhibit ${e.letter} — ${e.filename} (${e.pages} page${e.pages === 1 ? '' : 's'})`,
    ),
  ];
  for (const line of layoutPage(lines.join('\n'), font))
    if (line.text) index.drawText(line.text, { x: PAGE.margin, y: line.y, size: 11, font });
  index.drawLine({
    start: { x: PAGE.margin, y: PAGE.height - PAGE.margin - 6 },
    end: { x: PAGE.width - PAGE.margin, y: PAGE.height - PAGE.margin - 6 },
    color: rgb(0.6, 0.6, 0.6),
  });
  return { bytes: await pdf.save(), exhibits };
}

const EXTENSIONS: Record<string, string> = {
  'application/pdf': 'pdf',
  'image/jpeg': 'jpg',
  'image/tiff': 'tif',
};

function archive(usable: Candidate[]) {
  const files: Record<string, Uint8Array> = {};
  const exhibits: Exhibit[] = usable.map((item, i) => {
    const letter = exhibitLetter(i);
    const base = item.doc.filename.replace(/\.\w+$/, '').replace(/[\\/:*?"<>|]/g, '_');
    const extension = EXTENSIONS[item.contentType] ?? 'txt';
    files[`Exhibit ${letter} - ${base}.${extension}`] = item.bytes;
    return { letter, document_id: item.doc.id, filename: item.doc.filename, pages: null };
  });
  return { bytes: zipSync(files, { mtime: new Date(SEED_NOW) }), exhibits };
}

/** The package of the chosen documents (in lettering order) of the case. */
export async function assemblePackage(
  c: CaseRow,
  docs: (DocumentRow | undefined)[],
  ids: number[],
  format: ExportFormat,
): Promise<Package> {
  const { usable, skipped } = await gather(docs, ids, c, format);
  const built = format === 'binder' ? await binder(c, usable, skipped) : archive(usable);
  return {
    bytes: built.bytes,
    filename: `KES-${c.id} exhibits.${format === 'binder' ? 'pdf' : 'zip'}`,
    contentType: format === 'binder' ? 'application/pdf' : 'application/zip',
    exhibits: built.exhibits,
    skipped,
  };
}
