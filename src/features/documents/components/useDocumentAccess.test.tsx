import { act, renderHook, waitFor } from '@testing-library/react';
import { API_BASE } from '../../../lib/api';
import { fakeViewerClient, type FakeViewerClient } from '../../../test/fakeViewerClient';
import { QueryWrapper } from '../../../test/queryWrapper';
import {
  DOCUMENT_LOAD_FAILED,
  DOCUMENT_UNAVAILABLE,
  useDocumentAccess,
  type ViewerMode,
} from './useDocumentAccess';

let fake: FakeViewerClient;
vi.mock('../api', async (original) => ({
  ...(await original<typeof import('../api')>()),
  createViewerHttpClient: () => fake.client,
}));
const toasts = vi.hoisted(() => [] as { variant: string; title: string; description?: string }[]);
// The PDF renderer is not loaded into the test DOM.
vi.mock('./pdfViewerChunk', () => ({
  preloadPdfViewer: () => undefined,
  loadedPdfViewer: () => null,
  loadPdfViewer: () => new Promise(() => {}),
}));
vi.mock('../../../components/toast', () => ({
  showToast: (variant: string, title: string, options: { description?: string } = {}) =>
    toasts.push({ variant, title, description: options.description }),
}));
const events = vi.hoisted(
  () => [] as { name: string; metadata: Record<string, unknown>; thresholdMs?: number }[],
);
vi.mock('../../../lib/telemetry', async (original) => ({
  ...(await original<typeof import('../../../lib/telemetry')>()),
  perfMark: (
    name: string,
    _start: number,
    metadata: Record<string, unknown>,
    options: { thresholdMs?: number },
  ) => {
    events.push({ name, metadata, thresholdMs: options.thresholdMs });
    return null;
  },
}));

const address = (id: number) => `/api/pipeline/document/${id}/url`;
const content = (id: number) => `${API_BASE.replace(/\/+$/, '')}/api/pipeline/document/${id}/content`;
const pdfAnswer = (id: number) => ({
  url: `/api/pipeline/document/${id}/content`,
  content_type: 'application/pdf',
});
const pdf = () => new Blob(['%PDF-1.7'], { type: 'application/pdf' });
const made: string[] = [];
const revoked: string[] = [];

beforeEach(() => {
  fake = fakeViewerClient();
  toasts.length = 0;
  events.length = 0;
  made.length = 0;
  revoked.length = 0;
  URL.createObjectURL = () => {
    made.push(`blob:${made.length + 1}`);
    return made.at(-1)!;
  };
  URL.revokeObjectURL = (url: string) => void revoked.push(url);
});

function mount(documentId: number | null = 7, open = true, mode: ViewerMode = 'panel') {
  const states: string[] = [];
  const hook = renderHook(
    (props: { documentId: number | null; open: boolean }) =>
      useDocumentAccess(props.documentId, props.open, mode, (s) => states.push(s)),
    { initialProps: { documentId, open }, wrapper: QueryWrapper },
  );
  return { ...hook, states };
}

/** Lets pending answers reach the hook. */
const flush = () => act(() => new Promise((done) => setTimeout(done, 0)));

describe('loading a document', () => {
  it('fetches the authenticated copy and reports loading, then ready, timed by its threshold', async () => {
    const { result, states } = mount();
    expect(result.current.access).toBeNull();
    fake.answer(address(7), 200, pdfAnswer(7));
    await flush();
    fake.answer(content(7), 200, pdf());
    await waitFor(() => expect(result.current.access?.data?.url).toBe('blob:1'));
    expect(states).toEqual(['loading', 'ready']);
    expect(events).toEqual([
      {
        name: 'document.open_url',
        metadata: { document_id: 7, status: 200, mode: 'panel' },
        thresholdMs: 700,
      },
    ]);
    expect(toasts).toEqual([]);
  });

  it.each<[string, (f: FakeViewerClient) => Promise<void>, string, string, unknown]>([
    ['a 403 of the address call', async (f) => f.fail(address(7), 403), 'denied', DOCUMENT_UNAVAILABLE, 403],
    [
      'a 404 of the content fetch',
      async (f) => {
        f.answer(address(7), 200, pdfAnswer(7));
        await flush();
        f.fail(content(7), 404);
      },
      'denied',
      DOCUMENT_UNAVAILABLE,
      404,
    ],
    ['a 500', async (f) => f.fail(address(7), 500), 'error', DOCUMENT_LOAD_FAILED, 500],
    [
      'no answer at all',
      async (f) => f.fail(address(7), null),
      'error',
      DOCUMENT_LOAD_FAILED,
      'network_error',
    ],
    [
      'an answer naming another document',
      async (f) => f.answer(address(7), 200, pdfAnswer(8)),
      'error',
      DOCUMENT_LOAD_FAILED,
      'error',
    ],
    [
      'bytes that are no PDF',
      async (f) => {
        f.answer(address(7), 200, pdfAnswer(7));
        await flush();
        f.answer(content(7), 200, new Blob(['<html>'], { type: 'application/pdf' }));
      },
      'error',
      DOCUMENT_LOAD_FAILED,
      'error',
    ],
  ])(
    'turns %s into a failure that is toasted and always reported',
    async (_what, fail, state, message, status) => {
      const { result, states } = mount();
      await fail(fake);
      await waitFor(() => expect(result.current.access?.error).toBe(message));
      expect(states).toEqual(['loading', state]);
      expect(toasts).toEqual([{ variant: 'error', title: 'Could not load document', description: message }]);
      expect(events).toEqual([
        { name: 'document.open_url', metadata: { document_id: 7, status, mode: 'panel' }, thresholdMs: 0 },
      ]);
    },
  );

  it('abandons a download when the viewer closes: nothing stored, nothing toasted, reported as "error"', async () => {
    const { result, rerender, states } = mount();
    fake.answer(address(7), 200, pdfAnswer(7));
    await flush();
    const download = fake.waiting(content(7))!;
    rerender({ documentId: 7, open: false });
    expect((download.config.signal as AbortSignal).aborted).toBe(true);
    await flush();
    expect(result.current.access).toBeNull();
    expect(states).toEqual(['loading']);
    expect(toasts).toEqual([]);
    expect(events.map((e) => [e.metadata.status, e.thresholdMs])).toEqual([['error', 0]]);
  });

  it('keeps only the newest document; a copy of an earlier one that arrives late never stays', async () => {
    const { result, rerender } = mount(7);
    fake.answer(address(7), 200, pdfAnswer(7));
    await flush();
    // Document 7's bytes arrive in the same moment the viewer moves on to document 9.
    fake.answer(content(7), 200, pdf());
    rerender({ documentId: 9, open: true });
    fake.answer(address(9), 200, pdfAnswer(9));
    await flush();
    fake.answer(content(9), 200, new Blob(['%PDF-1.4 nine'], { type: 'application/pdf' }));
    await waitFor(() => expect(result.current.access?.data).toBeTruthy());
    const kept = made.filter((url) => !revoked.includes(url));
    expect(kept).toEqual([result.current.access!.data!.url]);
    expect(fake.requests.filter((r) => r.url === content(9))).toHaveLength(1);
  });

  it('releases the shown copy exactly once, when the viewer goes', async () => {
    const { result, unmount } = mount();
    fake.answer(address(7), 200, pdfAnswer(7));
    await flush();
    fake.answer(content(7), 200, pdf());
    await waitFor(() => expect(result.current.access?.data).toBeTruthy());
    unmount();
    expect(revoked).toEqual(['blob:1']);
  });

  it('asks nothing for an id that is no document, and loads again on retry', async () => {
    mount(null);
    expect(fake.requests).toEqual([]);
    const { result } = mount(7);
    fake.fail(address(7), 500);
    await waitFor(() => expect(result.current.access?.error).toBe(DOCUMENT_LOAD_FAILED));
    act(() => result.current.reload());
    await waitFor(() => expect(result.current.access).toBeNull());
    expect(fake.waiting(address(7))).toBeDefined();
  });
});
