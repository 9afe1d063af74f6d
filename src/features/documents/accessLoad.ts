// One load of a document's access: the address call, then, for the backend's own content path,
// the authenticated bytes, checked before anything renders them.
import type { AxiosInstance } from 'axios';
import { asRecord } from '../../lib/records';
import {
  contentPathOf,
  isPreviewableType,
  normalizeContentType,
  rebaseContentUrl,
  usableAddress,
  verifyPreviewBlob,
  type DocumentAccess,
} from './access';
import { getDocumentAccess, getDocumentBytes } from './api';

/** An answer the viewer will not use: it names another document, or is no record at all. */
export class RefusedAnswer extends Error {}

export interface AccessLoad {
  access: DocumentAccess;
  /** The HTTP status of the address call. */
  status: number;
  /** The object address made for fetched bytes; its owner releases it. */
  objectUrl: string | null;
}

const text = (value: unknown) => (typeof value === 'string' ? value : null);

/**
 * Runs one load; null when it was superseded on the way (`isCurrent` turned false), so its
 * result must be dropped. Throws on any failure. `onPdfDeclared` hears as soon as the answer
 * names a PDF at a usable address, before any bytes are fetched.
 */
export async function loadAccess(
  client: AxiosInstance,
  documentId: number,
  signal: AbortSignal,
  isCurrent: () => boolean,
  onPdfDeclared: () => void = () => undefined,
): Promise<AccessLoad | null> {
  const answer = await getDocumentAccess(client, documentId, signal);
  if (!isCurrent()) return null;
  const record = asRecord(answer.data);
  if (!record) throw new RefusedAnswer('The address answer is not a record.');
  const url = usableAddress(record.url);
  const access: DocumentAccess = {
    url,
    content_type: text(record.content_type),
    filename: text(record.filename),
  };
  const path = contentPathOf(url);
  if (
    url &&
    normalizeContentType(access.content_type) === 'application/pdf' &&
    (!path || path.documentId === documentId)
  )
    onPdfDeclared();
  // Bound to the asked document whether or not the path carries a query.
  if (path && path.documentId !== documentId) throw new RefusedAnswer('The address names another document.');
  if (!path?.exact) return { access, status: answer.status, objectUrl: null };

  const type = normalizeContentType(access.content_type);
  if (!isPreviewableType(type))
    return {
      access: { ...access, content_type: type, url: null, inlinePreviewUnavailable: true },
      status: answer.status,
      objectUrl: null,
    };
  const bytes = await getDocumentBytes(client, rebaseContentUrl(url!), signal);
  if (!isCurrent()) return null;
  await verifyPreviewBlob(bytes, type);
  if (!isCurrent()) return null;
  const objectUrl = URL.createObjectURL(bytes as Blob);
  return {
    access: { ...access, content_type: type, url: objectUrl, authenticatedBlob: true },
    status: answer.status,
    objectUrl,
  };
}
