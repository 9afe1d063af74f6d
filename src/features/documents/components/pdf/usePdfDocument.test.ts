// @vitest-environment jsdom
import { act, renderHook, waitFor } from '@testing-library/react';
import { useEffect, useState } from 'react';
import { readPageSizes, SIZE_BATCH, type PageSize } from './pageSizes';
import type { PdfDocument, PdfLoadingTask } from './pdfLibrary';
import { usePdfDocument, type OpenedPdf, type PdfDocumentState } from './usePdfDocument';

const library = vi.hoisted(() => ({ openPdf: vi.fn() }));
vi.mock('./pdfLibrary', () => ({ loadPdfLibrary: async () => ({}), openPdf: library.openPdf }));

const PORTRAIT = { width: 612, height: 792 };
const LANDSCAPE = { width: 792, height: 612 };
const LEGAL = { width: 612, height: 1008 };

/** A PDF of pages of these sizes, remembering which pages were asked for, in order. */
function fakePdf(sizes: PageSize[]) {
  const asked: number[] = [];
  const pdf = {
    numPages: sizes.length,
    getPage: async (n: number) => {
      asked.push(n);
      return { getViewport: () => ({ ...sizes[n - 1]! }) };
    },
  } as unknown as PdfDocument;
  return { pdf, asked };
}

function opening(pdf: PdfDocument | Promise<PdfDocument>) {
  const task = { promise: Promise.resolve(pdf), destroy: vi.fn(async () => undefined) };
  library.openPdf.mockReturnValueOnce(task as unknown as PdfLoadingTask);
  return task;
}

/** Opens as the viewer does; `draws` tells it the first shown page was drawn once it is shown. */
function open(url: string, startPage: number, { draws = true } = {}) {
  const seen: PdfDocumentState[] = [];
  const hook = renderHook(
    ({ url, startPage }) => {
      const [drawn, setDrawn] = useState<OpenedPdf | null>(null);
      const state = usePdfDocument(url, startPage, drawn);
      useEffect(() => {
        if (draws && state.opened) setDrawn(state.opened);
      }, [state.opened]);
      seen.push(state);
      return state;
    },
    { initialProps: { url, startPage } },
  );
  return { ...hook, seen };
}

beforeEach(() => library.openPdf.mockReset());

describe('opening a PDF', () => {
  it('shows it once the first and the cited page are known, the others at the first page’s size till read', async () => {
    const { pdf, asked } = fakePdf([PORTRAIT, LANDSCAPE, PORTRAIT, LEGAL, PORTRAIT]);
    opening(pdf);
    const { result, seen } = open('blob:a', 4);
    await waitFor(() => expect(result.current.sizes[1]).toEqual(LANDSCAPE));
    expect(asked.slice(0, 2).sort()).toEqual([1, 4]);
    const first = seen.find((s) => s.opened)!;
    expect(first.sizes).toEqual([PORTRAIT, PORTRAIT, PORTRAIT, LEGAL, PORTRAIT]);
    expect(result.current.sizes).toEqual([PORTRAIT, LANDSCAPE, PORTRAIT, LEGAL, PORTRAIT]);
    // One opening throughout: the fit and the page observers follow it, not the sizes.
    expect(new Set(seen.map((s) => s.opened).filter(Boolean)).size).toBe(1);
    expect(result.current.opened?.first).toEqual(PORTRAIT);
  });

  it('reads no other page’s size before the page it shows first has been drawn', async () => {
    const { pdf, asked } = fakePdf([PORTRAIT, LANDSCAPE, PORTRAIT, LEGAL, PORTRAIT]);
    opening(pdf);
    const { result } = open('blob:a', 4, { draws: false });
    await waitFor(() => expect(result.current.opened).not.toBeNull());
    for (let i = 0; i < 3; i++) await act(() => new Promise((done) => setTimeout(done, 0)));
    expect(asked.sort()).toEqual([1, 4]);
    expect(result.current.sizes[1]).toEqual(PORTRAIT);
  });

  it('keeps the opening for a new citation, and ends it only for another address or on leaving', async () => {
    const a = opening(fakePdf([PORTRAIT, PORTRAIT, PORTRAIT]).pdf);
    const { result, rerender, unmount } = open('blob:a', 3);
    await waitFor(() => expect(result.current.opened).not.toBeNull());
    const opened = result.current.opened;

    rerender({ url: 'blob:a', startPage: 2 });
    rerender({ url: 'blob:a', startPage: 3 });
    expect(result.current.opened).toBe(opened);
    expect(library.openPdf).toHaveBeenCalledTimes(1);
    expect(a.destroy).not.toHaveBeenCalled();

    const b = opening(fakePdf([LEGAL]).pdf);
    rerender({ url: 'blob:b', startPage: 1 });
    // Nothing of the old document shows while the new one opens.
    expect(result.current.opened).toBeNull();
    expect(a.destroy).toHaveBeenCalledTimes(1);
    await waitFor(() => expect(result.current.opened?.first).toEqual(LEGAL));
    unmount();
    expect(b.destroy).toHaveBeenCalledTimes(1);
  });

  it('opens on the last page when the citation names a page past the end', async () => {
    const { pdf, asked } = fakePdf([PORTRAIT, LANDSCAPE]);
    opening(pdf);
    const { result } = open('blob:a', 250);
    await waitFor(() => expect(result.current.sizes).toEqual([PORTRAIT, LANDSCAPE]));
    expect(asked).toEqual([1, 2]);
  });

  it('says why it could not open a document', async () => {
    opening(Promise.reject(new Error('Invalid PDF structure.')));
    const { result } = open('blob:a', 1);
    await waitFor(() => expect(result.current.error).toBe('Invalid PDF structure.'));
    expect(result.current.opened).toBeNull();
  });

  it('stops reading sizes once the viewer has gone', async () => {
    const { pdf, asked } = fakePdf(Array.from({ length: 200 }, () => PORTRAIT));
    // The pages past the first answer only when let go, so the leaving falls within a batch.
    let release = () => {};
    const gate = new Promise<void>((done) => (release = done));
    const getPage = pdf.getPage.bind(pdf);
    pdf.getPage = (async (n: number) => {
      if (n > 1) await gate;
      return getPage(n);
    }) as PdfDocument['getPage'];
    opening(pdf);
    const { unmount } = open('blob:a', 1);
    await waitFor(() => expect(asked).toContain(1));
    await act(() => new Promise((done) => setTimeout(done, 0)));
    unmount();
    release();
    for (let i = 0; i < 5; i++) await act(() => new Promise((done) => setTimeout(done, 0)));
    expect(asked.length).toBeLessThanOrEqual(1 + SIZE_BATCH);
  });
});

describe('reading the other pages’ sizes', () => {
  it('publishes only a batch that changed a size', async () => {
    const sizes = Array.from({ length: 30 }, () => PORTRAIT);
    sizes[20] = LANDSCAPE;
    const { pdf } = fakePdf(sizes);
    const publish = vi.fn();
    const placeholders = Array.from({ length: 30 }, () => PORTRAIT);
    await readPageSizes(pdf, placeholders, new Set([1]), () => true, publish);
    expect(publish).toHaveBeenCalledTimes(1);
    const [published] = publish.mock.calls[0]!;
    expect(published[20]).toEqual(LANDSCAPE);
    // Unchanged pages keep their very entries, so their views need not draw again.
    expect(published[3]).toBe(placeholders[3]);
  });
});
