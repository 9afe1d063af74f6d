import { API_BASE } from '../../lib/api';
import {
  contentPathDocumentId,
  contentPathOf,
  normalizeContentType,
  rebaseContentUrl,
  usableAddress,
  verifyPreviewBlob,
} from './access';

const PDF_TEXT = '%PDF-1.7\n...';
const blob = (text: string, type: string) => () => new Blob([text], { type });

describe('content types', () => {
  it.each([
    ['application/pdf', 'application/pdf'],
    [' Application/PDF ; charset=binary', 'application/pdf'],
    ['image/png;', 'image/png'],
    ['', ''],
    [null, ''],
    [42, ''],
  ])('%j normalises to %j', (value, expected) => {
    expect(normalizeContentType(value)).toBe(expected);
  });
});

describe('the content path', () => {
  it.each<[string, number | null, boolean | null]>([
    ['/api/pipeline/document/7/content', 7, true],
    ['https://storage.elsewhere.example/api/pipeline/document/7/content', 7, true],
    ['/api/pipeline/document/7/content?download=1', 7, false],
    ['/api/pipeline/document/7/content#page=2', 7, false],
    ['/api/pipeline/document/07/content', null, null],
    ['/api/pipeline/document/0/content', null, null],
    ['/api/pipeline/document/7/content/', null, null],
    ['/api/pipeline/document/7/url', null, null],
    ['/api/pipeline/document/%37/content', null, null],
    ['/x/api/pipeline/document/7/content', null, null],
    ['http://[bad', null, null],
  ])('%s names document %s (exact: %s)', (address, id, exact) => {
    const path = contentPathOf(address);
    expect(path?.documentId ?? null).toBe(id);
    expect(path ? path.exact : null).toBe(exact);
    expect(contentPathDocumentId(address)).toBe(exact ? id : null);
  });

  it('is fetched from the configured backend whatever host the answer named; other addresses stay', () => {
    const base = API_BASE.replace(/\/+$/, '');
    expect(rebaseContentUrl('https://evil.example/api/pipeline/document/7/content')).toBe(
      `${base}/api/pipeline/document/7/content`,
    );
    expect(rebaseContentUrl('/api/pipeline/document/7/content?x=1')).toBe(
      '/api/pipeline/document/7/content?x=1',
    );
    expect(rebaseContentUrl('https://storage.example/doc.pdf')).toBe('https://storage.example/doc.pdf');
  });
});

describe('usable addresses', () => {
  it.each<[unknown, boolean]>([
    ['/api/pipeline/document/7/content', true],
    ['relative/doc.pdf', true],
    ['https://storage.example/doc.pdf?sig=1', true],
    ['HTTP://storage.example/doc.pdf', true],
    ['blob:http://127.0.0.1/4f1c', true],
    ['javascript:alert(1)', false],
    [' javascript:alert(1)', false],
    ['java\tscript:alert(1)', false],
    ['data:application/pdf;base64,JVBERi0=', false],
    ['file:///etc/passwd', false],
    ['kestrin://localhost/index.html', false],
    ['', false],
    ['   ', false],
    [null, false],
    [{ url: '/x' }, false],
  ])('%j is usable: %s', (value, usable) => {
    expect(usableAddress(value)).toBe(usable ? value : null);
  });
});

describe('byte verification', () => {
  it.each<[string, boolean, () => unknown, string]>([
    ['a PDF typed with a parameter', true, blob(PDF_TEXT, 'application/pdf; qs=1'), 'application/pdf'],
    ['a PDF typed as octet-stream', false, blob(PDF_TEXT, 'application/octet-stream'), 'application/pdf'],
    ['bytes that are no PDF', false, blob('PK\u0003\u0004', 'application/pdf'), 'application/pdf'],
    ['fewer bytes than the signature', false, blob('%PD', 'application/pdf'), 'application/pdf'],
    ['an image of another type', false, blob('x', 'image/jpeg'), 'image/png'],
    ['an image of its type', true, blob('x', 'image/png'), 'image/png'],
    ['a type that is not previewable', false, blob('x', 'image/tiff'), 'image/tiff'],
    ['bytes that are no blob', false, () => new TextEncoder().encode(PDF_TEXT), 'application/pdf'],
  ])('%s: accepted %s', async (_what, accepted, bytes, declared) => {
    const result = verifyPreviewBlob(bytes(), declared);
    if (accepted) await expect(result).resolves.toBeUndefined();
    else await expect(result).rejects.toThrow();
  });
});
