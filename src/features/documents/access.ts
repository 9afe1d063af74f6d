// Where a document's bytes can be read, and whether the client may fetch and show them: the
// backend's own content path is fetched with the bearer and checked; any other address is
// handed to the preview as it came.
import { API_BASE } from '../../lib/api';
import { parseCanonicalId } from '../../lib/ids';

/** The answer of the address call, with the two flags the client adds. */
export interface DocumentAccess {
  url: string | null;
  content_type?: string | null;
  filename?: string | null;
  /** The content path named a type that cannot be shown inline; nothing was fetched. */
  inlinePreviewUnavailable?: boolean;
  /** `url` is an object address of bytes fetched with the bearer token. */
  authenticatedBlob?: boolean;
}

/** The answer of the extracted-text call. */
export interface DocumentText {
  text?: string | null;
}

/** The text the extracted-text call gives for a document that has none. */
export const NO_TEXT_AVAILABLE = '[No text available]';

export type DocumentAccessState = 'loading' | 'ready' | 'denied' | 'error';

export const PREVIEWABLE_CONTENT_TYPES: readonly string[] = Object.freeze([
  'application/pdf',
  'image/avif',
  'image/bmp',
  'image/gif',
  'image/jpeg',
  'image/png',
  'image/webp',
]);

const PDF_SIGNATURE = [37, 80, 68, 70, 45]; // "%PDF-"
// Used to read addresses when the page has no origin of its own.
const LOCAL_BASE = 'http://localhost/';
const CONTENT_PATH = /^\/api\/pipeline\/document\/([^/]+)\/content$/;
const SAFE_SCHEMES = new Set(['http:', 'https:', 'blob:']);

/** The media type without parameters, trimmed and lower-cased; "" for anything but text. */
export function normalizeContentType(value: unknown): string {
  return typeof value === 'string' ? (value.split(';', 1)[0] ?? '').trim().toLowerCase() : '';
}

export function isPreviewableType(type: unknown): boolean {
  return PREVIEWABLE_CONTENT_TYPES.includes(normalizeContentType(type));
}

function pageBase(): string {
  const origin = typeof window !== 'undefined' ? window.location?.origin : undefined;
  return origin && origin !== 'null' ? origin : LOCAL_BASE;
}

function parse(address: string): URL | null {
  try {
    return new URL(address, pageBase());
  } catch {
    return null;
  }
}

/**
 * An address the page may load: relative, http(s) or blob. Anything else (javascript:, data:,
 * file:, an address that does not parse) counts as no address at all.
 */
export function usableAddress(value: unknown): string | null {
  if (typeof value !== 'string' || value.trim() === '') return null;
  // What the address parser itself ignores, so " javascript:" cannot pass for a relative path.
  const bare = value.trim().replace(/[\t\n\r]/g, '');
  const url = parse(bare);
  if (!url) return null;
  return /^[a-z][a-z\d+.-]*:/i.test(bare) && !SAFE_SCHEMES.has(url.protocol) ? null : value;
}

/** The document a content path names, and whether it is exactly that path (no query, no fragment). */
export function contentPathOf(address: unknown): { documentId: number; exact: boolean } | null {
  if (typeof address !== 'string') return null;
  const url = parse(address);
  if (!url) return null;
  const id = parseCanonicalId(CONTENT_PATH.exec(url.pathname)?.[1]);
  return id === null ? null : { documentId: id, exact: !/[?#]/.test(address) };
}

/** The id of an exact content path, else null. The address's host does not matter. */
export function contentPathDocumentId(address: unknown): number | null {
  const path = contentPathOf(address);
  return path?.exact ? path.documentId : null;
}

/** A content path on any host becomes the configured backend's; other addresses stay as sent. */
export function rebaseContentUrl(address: string): string {
  const id = contentPathDocumentId(address);
  return id === null ? address : `${API_BASE.replace(/\/+$/, '')}/api/pipeline/document/${id}/content`;
}

async function startsWith(blob: Blob, signature: readonly number[]): Promise<boolean> {
  const head = new Uint8Array(await blob.slice(0, signature.length).arrayBuffer());
  return head.length === signature.length && signature.every((byte, i) => head[i] === byte);
}

/** Refuses bytes that are not what the address call declared; resolves when they are. */
export async function verifyPreviewBlob(bytes: unknown, declaredType: string): Promise<void> {
  if (!(bytes instanceof Blob)) throw new Error('The document bytes did not arrive as a file.');
  if (normalizeContentType(bytes.type) !== declaredType || !isPreviewableType(declaredType))
    throw new Error('The document bytes are not of the declared type.');
  if (declaredType === 'application/pdf' && !(await startsWith(bytes, PDF_SIGNATURE)))
    throw new Error('The document bytes are not a PDF.');
}
