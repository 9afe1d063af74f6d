import { renderHook, waitFor } from '@testing-library/react';
import { fakeViewerClient, type FakeViewerClient } from '../../../../test/fakeViewerClient';
import { QueryWrapper } from '../../../../test/queryWrapper';
import type { EvidenceCitation } from '../../evidence';
import type { HighlightStatus } from '../../highlightStatus';
import type { PdfDocument } from './pdfLibrary';
import { useHighlightSearch } from './useHighlightSearch';

let fake: FakeViewerClient;
vi.mock('../../api', async (original) => ({
  ...(await original<typeof import('../../api')>()),
  createViewerHttpClient: () => fake.client,
}));
const events = vi.hoisted(() => [] as Record<string, unknown>[]);
vi.mock('../../../../lib/telemetry', async (original) => ({
  ...(await original<typeof import('../../../../lib/telemetry')>()),
  perfMark: (name: string, _start: number, metadata: Record<string, unknown>, options: object) => {
    events.push({ name, ...metadata, ...options });
    return null;
  },
}));

const PASSAGE = 'The plank shifted and the claimant went over the open edge of the platform.';

/** A PDF of `count` pages, each with one line of text; `texts` puts words on chosen pages. */
function fakePdf(count: number, texts: Record<number, string> = {}) {
  const read: number[] = [];
  const pdf = {
    numPages: count,
    getPage: async (n: number) => ({
      getTextContent: async () => {
        read.push(n);
        return {
          items: [
            {
              str: texts[n] ?? `Page ${n} says nothing in particular.`,
              transform: [11, 0, 0, 11, 72, 700],
              width: 300,
              height: 11,
            },
          ],
        };
      },
      getViewport: () => ({ transform: [1, 0, 0, -1, 0, 792], scale: 1 }),
    }),
  };
  return { pdf: pdf as unknown as PdfDocument, read };
}

beforeEach(() => {
  fake = fakeViewerClient();
  events.length = 0;
});

function search(pdf: PdfDocument, citation: EvidenceCitation, startPage = 1) {
  const statuses: HighlightStatus[] = [];
  const hook = renderHook(() => useHighlightSearch(pdf, 7, citation, startPage, (s) => statuses.push(s)), {
    wrapper: QueryWrapper,
  });
  return { ...hook, statuses };
}

describe('the search for a cited passage', () => {
  it('reads the cited page first and stops at the first page that holds the passage', async () => {
    const { pdf, read } = fakePdf(40, { 12: PASSAGE, 40: `Earlier: ${PASSAGE}` });
    const { result, statuses } = search(pdf, { document_id: 7, page: 250, quote: PASSAGE }, 40);
    await waitFor(() => expect(result.current?.match?.pageNumber).toBe(40));
    expect(read).toEqual([40]);
    expect(result.current?.statusText).toBe('PDF highlight found on p.40');
    expect(statuses).toEqual([
      { status: 'searching', label: 'searching' },
      { status: 'found', label: 'found on p.40' },
    ]);
  });

  it('then goes through the other pages in order', async () => {
    const { pdf, read } = fakePdf(5, { 4: PASSAGE });
    const { result } = search(pdf, { document_id: 7, page: 2, quote: PASSAGE }, 2);
    await waitFor(() => expect(result.current?.match?.pageNumber).toBe(4));
    expect(read).toEqual([2, 1, 3, 4]);
  });

  it.each<[string, EvidenceCitation, HighlightStatus, string]>([
    [
      'a passage too short to search',
      { document_id: 7, page: 7, quote: 'fell off' },
      { status: 'skipped', label: 'skipped' },
      'Citation receipt available at p.7; Highlight skipped: too short.',
    ],
    [
      'a readable passage no page holds',
      { document_id: 7, quote: PASSAGE },
      { status: 'not_aligned', label: 'not aligned' },
      'Citation receipt available at the cited location; PDF text layer did not align.',
    ],
  ])('ends without a match for %s', async (_what, citation, status, text) => {
    const { pdf } = fakePdf(3);
    const { result, statuses } = search(pdf, citation);
    await waitFor(() => expect(statuses.at(-1)).toEqual(status));
    expect(result.current).toEqual({ match: null, statusText: text });
  });

  it('reads a locator’s stretch of the extracted text, once, and reports that read', async () => {
    const { pdf } = fakePdf(3, { 3: PASSAGE });
    const text = `${'x'.repeat(50)}${PASSAGE}`;
    const { result } = search(pdf, {
      document_id: 7,
      source_locator: { char_start: 50, char_end: text.length },
    });
    await waitFor(() => expect(fake.waiting('/api/chat/document/7/text')).toBeDefined());
    fake.answer('/api/chat/document/7/text', 200, { text });
    await waitFor(() => expect(result.current?.match?.pageNumber).toBe(3));
    expect(events).toEqual([
      expect.objectContaining({
        name: 'document.text',
        document_id: 7,
        status: 200,
        source: 'pdf_highlight',
        thresholdMs: 700,
      }),
    ]);
  });

  it('fails when the extracted text cannot be read, and reports it always', async () => {
    const { pdf } = fakePdf(3);
    const { result, statuses } = search(pdf, {
      document_id: 7,
      source_locator: { char_start: 0, char_end: 90 },
    });
    await waitFor(() => expect(fake.waiting('/api/chat/document/7/text')).toBeDefined());
    fake.fail('/api/chat/document/7/text', null);
    await waitFor(() => expect(statuses.at(-1)).toEqual({ status: 'failed', label: 'search failed' }));
    expect(result.current?.statusText).toBe('Network Error');
    expect(events).toEqual([expect.objectContaining({ status: 'error', thresholdMs: 0 })]);
  });

  it('reports nothing once the viewer has gone', async () => {
    const { pdf } = fakePdf(3, { 2: PASSAGE });
    const { statuses, unmount } = search(pdf, {
      document_id: 7,
      source_locator: { char_start: 0, char_end: 90 },
    });
    await waitFor(() => expect(fake.waiting('/api/chat/document/7/text')).toBeDefined());
    unmount();
    fake.answer('/api/chat/document/7/text', 200, { text: PASSAGE });
    await new Promise((done) => setTimeout(done, 0));
    expect(statuses).toEqual([{ status: 'searching', label: 'searching' }]);
  });
});
