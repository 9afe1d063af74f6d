// Reading a stored document: where its bytes can be loaded (the content path, or a signed storage
// address outside /api/ for photographs), the bytes themselves, its extracted text, and the
// correction of its type with what that clears and schedules.
import type { FastifyInstance, FastifyReply, FastifyRequest } from 'fastify';
import { object, oneOf, text, type SchemaTypes } from '../bodySchema.js';
import type { Context } from '../context.js';
import { fail, pathId } from '../http.js';
import { documentBytes, documentText } from '../store/documentContent.js';
import {
  EXTRACT_PER_DOCUMENT_MS,
  advance,
  findDocument,
  runningWorkflow,
  startWorkflow,
} from '../store/processing.js';
import type { DocumentRow } from '../store/types.js';
import { documentScope } from './scope.js';
import { linkSigner } from './signedLinks.js';

const STORAGE_LINK_MS = 15 * 60 * 1000;
const TYPE_KEY = /^[a-z0-9_]{2,80}$/;

const TYPE_CORRECTION = object(
  { document_type: text({ pattern: TYPE_KEY, refusal: 'document_type must be a document type key' }) },
  { source: oneOf(['correct'], { refusal: 'source must be "correct"' }) },
);

/** Seeded photographs live in outside storage; everything else is read through the content path. */
function inOutsideStorage(doc: DocumentRow): boolean {
  return doc.non_text === 'photograph' && !doc.bytes;
}

function originOf(request: FastifyRequest): string {
  return `${request.protocol}://${request.headers.host ?? '127.0.0.1'}`;
}

async function sendBytes(reply: FastifyReply, doc: DocumentRow) {
  const stored = await documentBytes(doc);
  if (!stored) fail(404, 'No file is stored for this document');
  return reply
    .header('content-type', stored.contentType)
    .header('cache-control', 'private, no-store')
    .send(Buffer.from(stored.bytes));
}

/** Rows derived from a document's text that a change of type makes stale. */
function derivedRows(doc: DocumentRow): Record<string, number> {
  if (!doc.has_intelligence) return {};
  return {
    document_intelligence: 1,
    extracted_facts: Math.max(1, doc.chunk_count),
    timeline_events: Math.max(1, doc.page_count ?? 1),
  };
}

export function documentRoutes(server: FastifyInstance, ctx: Context): void {
  const app = server.withTypeProvider<SchemaTypes>();
  const links = linkSigner();

  app.get('/api/pipeline/document/:documentId/url', async (request) => {
    const { doc } = await documentScope(ctx, request);
    const origin = originOf(request);
    let url = `${origin}/api/pipeline/document/${doc.id}/content`;
    if (inOutsideStorage(doc)) {
      const expires = Date.now() + STORAGE_LINK_MS;
      url = `${origin}/storage/documents/${doc.id}?${links.query(doc.id, expires)}`;
    }
    return { url, content_type: doc.content_type, filename: doc.filename };
  });

  app.get('/api/pipeline/document/:documentId/content', async (request, reply) => {
    const { doc } = await documentScope(ctx, request);
    return sendBytes(reply, doc);
  });

  app.get('/storage/documents/:documentId', async (request, reply) => {
    const id = pathId((request.params as { documentId?: unknown }).documentId, 'Not found');
    links.check(request, id, 'storage');
    const doc = findDocument(ctx.store.state, id);
    if (!doc) fail(404, 'Not found');
    return sendBytes(reply, doc);
  });

  app.get('/api/chat/document/:documentId/text', async (request) => {
    const { doc } = await documentScope(ctx, request);
    return { document_id: doc.id, text: await documentText(doc) };
  });

  const typeCorrection = { schema: { body: TYPE_CORRECTION } };
  app.patch('/api/pipeline/document/:documentId/type', typeCorrection, async (request) => {
    const { user, doc } = await documentScope(ctx, request, true);
    const type = request.body.document_type;
    const state = ctx.store.state;
    const changed = type !== (doc.confirmed_document_type ?? doc.document_type ?? doc.ai_doc_class);
    const deleted = changed ? derivedRows(doc) : {};
    // As the service does, the correction is kept beside the classified type, not over it.
    Object.assign(doc, {
      confirmed_document_type: type,
      classification_method: 'manual',
      classification_confidence: 1,
      review_pending: false,
    });
    if (Object.keys(deleted).length)
      Object.assign(doc, { has_intelligence: false, intelligence_status: 'pending' });
    // The text is read again under the new type, unless an update of the case is already running.
    const now = Date.now();
    advance(state, now);
    const scheduled =
      changed && doc.text_extracted && !doc.non_text && !runningWorkflow(state, 'extract', doc.case_id);
    if (scheduled)
      startWorkflow(state, 'extract', doc.case_id, user.id, EXTRACT_PER_DOCUMENT_MS + 500, now, [doc.id]);
    return {
      ok: true,
      document_id: doc.id,
      document_type: type,
      intelligence_deleted: deleted,
      reextraction_scheduled: scheduled,
      ...(scheduled ? { reextraction_runner: 'temporal' } : {}),
    };
  });
}
