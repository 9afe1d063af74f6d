import { seedState } from '../store/state.js';
import { documentPassages, textLayer } from './passages.js';

// Whether each passage stands in the rendered PDF is checked with the PDFs (pdfs.test.ts).
const state = seedState();

describe('document passages', () => {
  it('splits paragraphs at sentence ends, not after a questioner’s letter or an abbreviation', async () => {
    const ebt = state.documents.find((d) => d.document_type === 'ebt_plaintiff')!;
    const quotes = (await documentPassages(ebt)).map((p) => p.quote);
    expect(quotes.some((q) => /^Q\. Who told you what work to do that day\? A\. My foreman/.test(q))).toBe(
      true,
    );
    expect(quotes.every((q) => !/^[QA]\.$/.test(q) && !/^\d+\. /.test(q) && !q.includes('Page '))).toBe(true);
  });

  it('keeps paragraphs apart and numbers chunks by page and paragraph', async () => {
    const complaint = state.documents.find((d) => d.document_type === 'verified_complaint')!;
    const layer = (await textLayer(complaint))!;
    expect(layer.pages[0]).toMatch(/^SUPREME COURT OF THE STATE OF NEW YORK\nCOUNTY OF /);
    expect(layer.text.split('\n\n').length).toBeGreaterThan(complaint.pages!.length * 2);
    const chunks = layer.passages.map((p) => [p.page, p.chunk_index]);
    expect(chunks.every(([page, chunk]) => Math.floor(chunk! / 3) === page! - 1)).toBe(true);
  });

  it('has no passages for a document without page texts', async () => {
    const photo = state.documents.find((d) => d.non_text === 'photograph')!;
    expect(textLayer(photo)).toBeNull();
    await expect(documentPassages(photo)).resolves.toEqual([]);
  });
});
