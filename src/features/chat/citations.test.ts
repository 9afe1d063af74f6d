import type { EvidenceCitation } from '../documents';
import {
  chipLabel,
  chipTooltip,
  citationLookup,
  citationRichness,
  resolveChip,
  splitMarkers,
  type ChipRef,
} from './citations';

const ref = (docId: number, chunkIndex: number | null = null, page: number | null = null): ChipRef => ({
  docId,
  chunkIndex,
  page,
});

describe('citation markers', () => {
  it.each<[string, string, (string | string[])[]]>([
    ['a page', 'see [Doc #12, p. 4].', ['see ', ['#12 p.4'], '.']],
    ['two references', '[Doc #12 ch. 3 p. 4; Doc #15]', [['#12 ch.3 p.4', '#15']]],
    ['chunk words and "at"', '[Doc #7 chunk 2 at page 9]', [['#7 ch.2 p.9']]],
    ['an en dash before the page', '[Doc #7 – p.9]', [['#7 p.9']]],
    ['adjacent markers', '[Doc #1][Doc #2 p. 3]', [['#1'], ['#2 p.3']]],
    ['no "#"', 'as [Doc 12] says', ['as [Doc 12] says']],
    ['a bracket that is no marker', '[Document list] and [Doc: none]', ['[Document list] and [Doc: none]']],
    ['a lower-case marker', '[doc #3]', ['[doc #3]']],
    ['an id of 0', '[Doc #0]', ['[Doc #0]']],
  ])('%s', (_, text, expected) => {
    const pieces = splitMarkers(text).map((piece) =>
      'text' in piece ? piece.text : piece.chips.map(chipLabel),
    );
    expect(pieces).toEqual(expected);
  });
});

describe('citation lookup', () => {
  const quoted: EvidenceCitation = { document_id: 12, page: 4, quote: 'The ladder slipped.' };
  const located: EvidenceCitation = {
    document_id: 12,
    chunk_index: 3,
    page: 4,
    source_locator: { page_start: 4 },
  };
  const alsoLocated: EvidenceCitation = { document_id: 12, chunk_index: 5, page: 6, source_locator: {} };

  it.each<[string, EvidenceCitation | null, number]>([
    ['nothing', null, 0],
    ['a bare document', { document_id: 1 }, 1],
    ['a quote and a page', quoted, 7],
    ['a locator, chunk and page', located, 8],
    [
      'every part',
      {
        document_id: 1,
        excerpt: 'x',
        chunk_metadata: { source_locator: {} },
        evidence_trace: { source: { source_location: {} } },
        chunk_index: 0,
        page: 1,
      },
      15,
    ],
  ])('richness of %s', (_, citation, score) => {
    expect(citationRichness(citation)).toBe(score);
  });

  it('keeps the richest citation per document, the first of equals, and skips those without a document', () => {
    const lookup = citationLookup([{ quote: 'no document' }, quoted, located, alsoLocated]);
    expect(lookup.get('12')).toBe(located);
    expect(lookup.get('12:3:4')).toBe(located);
    expect(lookup.get('12::4')).toBe(quoted);
    expect(lookup.get('12@p4')).toBe(located);
    expect(lookup.get('12@p6')).toBe(alsoLocated);
    expect([...lookup.keys()].sort()).toEqual(['12', '12:3:4', '12:5:6', '12::4', '12@p4', '12@p6']);
  });

  it.each<[string, ChipRef, EvidenceCitation | null]>([
    ['exactly', ref(12, 3, 4), located],
    ['without its chunk', ref(12, 9, 4), quoted],
    [
      'naming no chunk, to the citation of its page before the richest of the document',
      ref(12, null, 6),
      alsoLocated,
    ],
    ['through the document key', ref(12, null, 8), located],
    ['not at all for another document', ref(99, null, 4), null],
  ])('resolves a chip %s', (_, chip, found) => {
    expect(resolveChip(citationLookup([quoted, located, alsoLocated]), chip)).toBe(found);
  });

  // An answer cites one document at p.3 (chunk 6) and p.2 (chunk 3) and marks them without chunks.
  const p3: EvidenceCitation = { document_id: 159, chunk_index: 6, page: 3, quote: 'q3', source_locator: {} };
  const p2: EvidenceCitation = { document_id: 159, chunk_index: 3, page: 2, quote: 'q2' };
  const bare: EvidenceCitation = { document_id: 159, quote: 'no page' };
  it.each<[string, EvidenceCitation[], ChipRef, EvidenceCitation]>([
    ['p.2 opens the p.2 passage, not the richer p.3 one', [p3, p2], ref(159, null, 2), p2],
    ['p.3 opens the p.3 passage', [p3, p2], ref(159, null, 3), p3],
    ['p.2 takes its page over a citation without page or chunk', [bare, p3, p2], ref(159, null, 2), p2],
    ['a page not cited falls back to the richest of the document', [p3, p2], ref(159, null, 9), p3],
  ])('a chip of one document cited on several pages: %s', (_, citations, chip, found) => {
    expect(resolveChip(citationLookup(citations), chip)).toEqual(found);
  });

  it('titles a chip with the file name, date and type', () => {
    expect(
      chipTooltip({
        document_id: 1,
        filename: 'EBT.pdf',
        document_date: '2024-02-01',
        document_type: 'ebt_plaintiff',
      }),
    ).toBe('EBT.pdf · 2024-02-01 · ebt plaintiff');
    expect(chipTooltip({ document_id: 1 })).toBe('unnamed');
  });
});
