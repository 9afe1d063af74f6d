// An answer that cites one document of a case on two pages, each with its chunk, but whose text
// marks them by page alone ("[Doc #12, p. 2]"), as answers often do; the p.3 citation comes first,
// so it is the document's richest by order.
import { documentPassages, type Passage } from '../../devbackend/src/seed/passages';
import { seedState } from '../../devbackend/src/store/state';
import type { DocumentRow } from '../../devbackend/src/store/types';

export interface PageCitedAnswer {
  doc: DocumentRow;
  /** The passage cited on each page. */
  passages: Record<2 | 3, Passage>;
  /** What the store's `finishStreaming` takes. */
  answer: { full_text: string; citations: Record<string, unknown>[] };
}

export async function pageCitedAnswer(caseId: number): Promise<PageCitedAnswer> {
  const docs = seedState().documents.filter(
    (d) => d.case_id === caseId && d.content_type === 'application/pdf',
  );
  for (const doc of docs) {
    const all = await documentPassages(doc);
    const [p2, p3] = [2, 3].map((n) => all.find((p) => p.page === n));
    if (!p2 || !p3) continue;
    const cite = (p: Passage) => ({
      document_id: doc.id,
      chunk_index: p.chunk_index,
      page: p.page,
      quote: p.quote,
      filename: doc.filename,
      source_locator: {
        page_start: p.page,
        page_end: p.page,
        char_start: p.char_start,
        char_end: p.char_end,
      },
    });
    return {
      doc,
      passages: { 2: p2, 3: p3 },
      answer: {
        full_text: `- The hoist was unguarded [Doc #${doc.id}, p. 3]\n- The plank shifted [Doc #${doc.id}, p. 2]`,
        citations: [cite(p3), cite(p2)],
      },
    };
  }
  throw new Error(`case ${caseId} holds no PDF with passages on pages 2 and 3`);
}
