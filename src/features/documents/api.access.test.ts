import { API_BASE } from '../../lib/api';
import { fakeViewerClient, type FakeViewerClient } from '../../test/fakeViewerClient';
import { loadAccess, RefusedAnswer } from './api';

const ADDRESS = '/api/pipeline/document/7/url';
const CONTENT = `${API_BASE.replace(/\/+$/, '')}/api/pipeline/document/7/content`;
const pdf = () => new Blob(['%PDF-1.7'], { type: 'application/pdf' });

let fake: FakeViewerClient;
beforeEach(() => {
  fake = fakeViewerClient();
});

const pdfDeclared = vi.fn();
function start(signal = new AbortController().signal) {
  pdfDeclared.mockClear();
  return loadAccess(fake.client, 7, signal, pdfDeclared);
}

/** Lets the load run until its next request is waiting. */
const settle = () => new Promise((done) => setTimeout(done, 0));

describe('one load', () => {
  it('fetches a content path named on another host from the configured backend, and checks it', async () => {
    const load = start();
    fake.answer(ADDRESS, 200, {
      url: 'https://attacker.example/api/pipeline/document/7/content',
      content_type: 'application/PDF; charset=binary',
      filename: 'Complaint.pdf',
    });
    await settle();
    // The PDF renderer may start loading while the bytes download.
    expect(pdfDeclared).toHaveBeenCalledTimes(1);
    expect(fake.waiting(CONTENT)?.config.responseType).toBe('blob');
    // The client's 15 s limit holds for the address call; it does not cut off a long download.
    expect(fake.requests[0]!.config.timeout).toBeUndefined();
    expect(fake.waiting(CONTENT)?.config.timeout).toBe(0);
    const bytes = pdf();
    fake.answer(CONTENT, 200, bytes);
    await expect(load).resolves.toEqual({
      access: {
        url: null,
        content_type: 'application/pdf',
        filename: 'Complaint.pdf',
        authenticatedBlob: true,
      },
      status: 200,
      bytes,
    });
    expect(fake.requests.map((r) => r.url)).toEqual([ADDRESS, CONTENT]);
  });

  it.each([
    [
      'a content path of another document',
      { url: '/api/pipeline/document/8/content', content_type: 'application/pdf' },
    ],
    [
      'the same with a query',
      { url: '/api/pipeline/document/8/content?inline=1', content_type: 'application/pdf' },
    ],
    ['an answer that is no record', ['/api/pipeline/document/7/content']],
  ])('refuses %s and fetches nothing', async (_what, answer) => {
    const load = start();
    fake.answer(ADDRESS, 200, answer);
    await expect(load).rejects.toBeInstanceOf(RefusedAnswer);
    expect(fake.requests).toHaveLength(1);
    expect(pdfDeclared).not.toHaveBeenCalled();
  });

  it.each([
    [
      'an outside address, as sent',
      { url: 'https://storage.example/7.pdf?sig=a', content_type: 'Application/PDF', filename: 'x.pdf' },
      { url: 'https://storage.example/7.pdf?sig=a', content_type: 'Application/PDF', filename: 'x.pdf' },
    ],
    [
      'its own content path with a query, as sent',
      { url: '/api/pipeline/document/7/content?inline=1', content_type: 'application/pdf', filename: null },
      { url: '/api/pipeline/document/7/content?inline=1', content_type: 'application/pdf', filename: null },
    ],
    [
      'a content path of a type that cannot be shown inline, with no address',
      {
        url: '/api/pipeline/document/7/content',
        content_type: 'application/vnd.ms-excel',
        filename: 'x.xls',
      },
      {
        url: null,
        content_type: 'application/vnd.ms-excel',
        filename: 'x.xls',
        inlinePreviewUnavailable: true,
      },
    ],
    [
      'a script address, as no address at all',
      { url: 'javascript:alert(document.cookie)', content_type: 'application/pdf', filename: 'x.pdf' },
      { url: null, content_type: 'application/pdf', filename: 'x.pdf' },
    ],
  ])('hands on %s, fetching nothing', async (_what, answer, access) => {
    const load = start();
    fake.answer(ADDRESS, 200, answer);
    await expect(load).resolves.toEqual({ access, status: 200, bytes: null });
    expect(fake.requests).toHaveLength(1);
  });

  it.each([
    ['bytes typed otherwise', new Blob(['%PDF-1.7'], { type: 'application/octet-stream' })],
    ['bytes without the PDF signature', new Blob(['<html>'], { type: 'application/pdf' })],
  ])('fails on %s', async (_what, bytes) => {
    const load = start();
    fake.answer(ADDRESS, 200, { url: '/api/pipeline/document/7/content', content_type: 'application/pdf' });
    await settle();
    fake.answer(CONTENT, 200, bytes);
    await expect(load).rejects.toThrow();
  });

  it('stops a load whose view went before it asks for the bytes', async () => {
    const gone = new AbortController();
    const load = start(gone.signal);
    // The answer arrives in the same moment the view goes.
    fake.answer(ADDRESS, 200, { url: '/api/pipeline/document/7/content', content_type: 'application/pdf' });
    gone.abort();
    await expect(load).rejects.toThrow();
    expect(fake.requests).toHaveLength(1);
  });
});
