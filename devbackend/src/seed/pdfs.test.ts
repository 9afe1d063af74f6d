import { join } from 'node:path';
import { getDocument } from 'pdfjs-dist/legacy/build/pdf.mjs';
import { seedState } from '../store/state.js';
import { documentPassages, textLayer } from './passages.js';
import { documentPdf } from './pdfs.js';

const state = seedState();

async function pageTexts(bytes: Uint8Array): Promise<string[]> {
  const pdf = await getDocument({
    data: new Uint8Array(bytes),
    standardFontDataUrl: join(process.cwd(), 'node_modules/pdfjs-dist/standard_fonts/'),
  }).promise;
  const texts: string[] = [];
  for (let n = 1; n <= pdf.numPages; n++) {
    const content = await (await pdf.getPage(n)).getTextContent();
    texts.push(content.items.map((item) => ('str' in item ? item.str : '')).join(' '));
  }
  await pdf.destroy();
  return texts;
}

const squash = (text: string) => text.replace(/\s+/g, ' ').trim();

describe('demo PDFs', () => {
  it.each(['verified_complaint', 'ebt_plaintiff', 'construction_contract'])(
    'a %s renders as a multi-page PDF whose text layer holds its page texts',
    async (type) => {
      const doc = state.documents.find((d) => d.document_type === type && (d.pages?.length ?? 0) > 1)!;
      const texts = await pageTexts(await documentPdf(doc)!);
      expect(texts).toHaveLength(doc.page_count!);
      // The second page's first sentence, so a viewer can find and highlight a quote.
      const sentence = squash(doc.pages![1]!).split('. ').slice(0, 2).join('. ');
      expect(squash(texts[1]!)).toContain(sentence);
    },
  );

  it('renders the same bytes for the same document, and nothing for a photograph', async () => {
    const doc = state.documents.find((d) => d.document_type === 'verified_answer')!;
    const again = seedState().documents.find((d) => d.id === doc.id)!;
    expect(Buffer.from(await documentPdf(doc)!).equals(Buffer.from(await documentPdf(again)!))).toBe(true);
    expect(documentPdf(state.documents.find((d) => d.non_text === 'photograph')!)).toBeNull();
  });

  // One generated PDF of every kind, taken from several cases; files still waiting in the
  // processing queue have no chunks yet.
  const kinds = [
    ...new Map(
      state.documents
        .filter((d) => d.pages?.length && d.content_type === 'application/pdf' && d.has_chunks)
        .map((d) => [d.document_type, d]),
    ).values(),
  ];

  it.each(kinds.map((d) => [d.document_type, d] as const))(
    'every passage of a %s stands on its page of the text layer and at its offsets of the extracted text',
    async (_, doc) => {
      const passages = await documentPassages(doc);
      expect(passages.length).toBeGreaterThan(0);
      const texts = (await pageTexts(await documentPdf(doc)!)).map(squash);
      const { text } = (await textLayer(doc))!;
      for (const passage of passages) {
        expect(texts[passage.page - 1]).toContain(passage.quote);
        expect(squash(text.slice(passage.char_start, passage.char_end))).toBe(passage.quote);
        expect(passage.quote.length).toBeGreaterThanOrEqual(24);
        expect(passage.chunk_index).toBeLessThan(doc.chunk_count);
      }
    },
  );
});
