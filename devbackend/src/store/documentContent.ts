// What a stored document holds: its page texts, its extracted text and its bytes with their
// media type. Generated PDFs, the TIFF scan and the long transcript are made on first request.
import { readFileSync } from 'node:fs';
import { textLayer } from '../seed/passages.js';
import { pagesPdf } from '../seed/pdfs.js';
import { transcriptPages } from '../seed/specimens.js';
import { scanTiff } from '../seed/tiff.js';
import type { DocumentRow } from './types.js';

/** What the text call answers for a document without text. */
export const NO_TEXT = '[No text available]';

const transcripts = new Map<string, string[]>();
let photo: Uint8Array | null = null;
let tiff: Uint8Array | null = null;

/** The page texts of a document: its own, or those of its generated transcript; null without text. */
export function documentPages(doc: DocumentRow): string[] | null {
  if (doc.pages?.length) return doc.pages;
  const spec = doc.generated_transcript;
  if (!spec) return null;
  const key = `${spec.witness}\0${spec.pages}`;
  let pages = transcripts.get(key);
  if (!pages) {
    pages = transcriptPages(spec.witness, spec.pages);
    transcripts.set(key, pages);
  }
  return pages;
}

/**
 * The extracted text that citations' character offsets point into: the lines each page of the
 * PDF draws, pages apart by a blank line. Anything without readable text answers `NO_TEXT`.
 */
export async function documentText(doc: DocumentRow): Promise<string> {
  if (!doc.text_extracted || doc.non_text) return NO_TEXT;
  const pages = documentPages(doc);
  const layer = pages && textLayer({ ...doc, pages });
  return layer ? (await layer).text : NO_TEXT;
}

export interface StoredBytes {
  bytes: Uint8Array;
  contentType: string;
}

// A damaged upload: the bytes that arrived, which are no PDF.
const DAMAGED = new TextEncoder().encode('PK\u0003\u0004 truncated during upload\n');

/** The document's bytes with their media type; null when nothing is stored. */
export async function documentBytes(doc: DocumentRow): Promise<StoredBytes | null> {
  const contentType = doc.content_type;
  if (doc.bytes) return { bytes: doc.bytes, contentType };
  if (doc.damaged) return { bytes: DAMAGED, contentType };
  if (doc.non_text === 'photograph' && contentType === 'image/jpeg') {
    photo ??= new Uint8Array(readFileSync(new URL('../seed/site-photo.jpg', import.meta.url)));
    return { bytes: photo, contentType };
  }
  if (contentType === 'image/tiff') return { bytes: (tiff ??= scanTiff()), contentType };
  if (contentType === 'application/pdf') {
    // A scan without text is still its blank pages.
    const pages = documentPages(doc) ?? Array.from({ length: doc.page_count ?? 0 }, () => '');
    return pages.length ? { bytes: await pagesPdf(doc.filename, pages), contentType } : null;
  }
  const pages = documentPages(doc);
  return pages ? { bytes: new TextEncoder().encode(pages.join('\n\n')), contentType } : null;
}
