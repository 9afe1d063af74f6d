import { join } from 'node:path';
import { getDocument } from 'pdfjs-dist/legacy/build/pdf.mjs';
import { seedState } from '../store/state.js';
import { documentPassages, textLayer } from './passages.js';
import { documentPdf } from './pdfs.js';

const state = seedState();
const squash = (text: string) => text.replace(/\s+/g, ' ').trim();

/** Each page's text layer as a viewer reads it: the items joined by blanks. */
async function pdfPageTexts(bytes: Uint8Array): Promise<string[]> {
  const pdf = await getDocument({
    data: new Uint8Array(bytes),
    standardFontDataUrl: join(process.cwd(), 'node_modules/pdfjs-dist/standard_fonts/'),
  }).promise;
  const texts: string[] = [];
  for (let n = 1; n <= pdf.numPages; n++) {
    const content = await (await pdf.getPage(n)).getTextContent();
    texts.push(squash(content.items.map((item) => ('str' in item ? item.str : '')).join(' ')));
  }
  await pdf.destroy();
  return texts;
}

// One generated document of every kind, taken from several cases.
const samples = [
  ...new Map(state.documents.filter((d) => d.pages?.length).map((d) => [d.document_type, d])).values(),
];

describe('document passages', () => {
  it.each(samples.map((d) => [d.document_type, d] as const))(
    'every passage of a %s stands on its page of the PDF and at its offsets of the extracted text',
    async (_, doc) => {
      const passages = await documentPassages(doc);
      expect(passages.length).toBeGreaterThan(0);
      const pages = await pdfPageTexts(await documentPdf(doc)!);
      const { text } = (await textLayer(doc))!;
      for (const passage of passages) {
        expect(pages[passage.page - 1]).toContain(passage.quote);
        expect(squash(text.slice(passage.char_start, passage.char_end))).toBe(passage.quote);
        expect(passage.quote.length).toBeGreaterThanOrEqual(24);
        expect(passage.chunk_index).toBeLessThan(doc.chunk_count);
      }
    },
  );

  it('splits paragraphs at sentence ends, not after a questioner’s letter or an abbreviation', async () => {
    const ebt = state.documents.find((d) => d.document_type === 'ebt_plaintiff')!;
    const quotes = (await documentPassages(ebt)).map((p) => p.quote);
    expect(quotes.some((q) => /^Q\. Who told you what work to do that day\? A\. My foreman/.test(q))).toBe(
      true,
    );
    expect(quotes.every((q) => !/^[QA]\.$/.test(q) && !q.startsWith('1. '))).toBe(true);
  });

  it('has no passages for a document without page texts', async () => {
    const photo = state.documents.find((d) => d.non_text === 'photograph')!;
    expect(textLayer(photo)).toBeNull();
    await expect(documentPassages(photo)).resolves.toEqual([]);
  });
});
