// The court docket mirror of a case: the record, its refresh, document acquisition, and the
// verified links between unlinked docket rows and documents already in the case.
import type { FastifyInstance, FastifyRequest } from 'fastify';
import { NO_BODY, integer, nullable, object, text, type SchemaTypes } from '../bodySchema.js';
import type { Context } from '../context.js';
import { fail, pathId } from '../http.js';
import { ACQUIRE_MS, DOCKET_REFRESH_MS, workflowNow } from '../store/processing.js';
import { caseDocumentRows } from '../store/records.js';
import type { State } from '../store/state.js';
import type { CaseRow, DocketEntryRow, DocketRow, DocumentRow } from '../store/types.js';
import { caseScope } from './scope.js';

const NOT_OF_THIS_CASE = 'document_id must name a document of this case';
const LINK = object({ document_id: integer({ min: 1, refusal: NOT_OF_THIS_CASE }) });
const DECLINE = object(
  { document_id: integer({ min: 1, refusal: NOT_OF_THIS_CASE }) },
  { reason: nullable(text()) },
);

function docketOf(state: State, c: CaseRow): DocketRow {
  let docket = state.dockets.find((d) => d.case_id === c.id);
  if (!docket) {
    docket = { case_id: c.id, last_synced_at: null, refresh: null, entries: [], declined: [] };
    state.dockets.push(docket);
  }
  return docket;
}

function entryRecord(entry: DocketEntryRow) {
  const { case_id: _c, acquire_ready_at: _r, document_type: _t, ...wire } = entry;
  return wire;
}

function docketRecord(c: CaseRow, docket: DocketRow) {
  const entries = docket.entries;
  return {
    case_id: c.id,
    nyscef_index_number: c.nyscef_index_number,
    last_synced_at: docket.last_synced_at,
    schema_ready: true,
    summary: {
      total: entries.length,
      events: entries.filter((e) => e.entry_kind === 'event').length,
      documents: entries.filter((e) => e.entry_kind === 'document').length,
      acquired: entries.filter((e) => e.linked_document_id !== null).length,
      high_value: entries.filter((e) => e.strategic_priority === 'high').length,
    },
    refresh: docket.refresh && {
      status: docket.refresh.status,
      error: docket.refresh.error,
      progress_message: docket.refresh.progress_message,
    },
    entries: entries.map(entryRecord),
  };
}

function entryOf(request: FastifyRequest, docket: DocketRow): DocketEntryRow {
  const id = pathId((request.params as { entryId: string }).entryId, 'Docket entry not found');
  return docket.entries.find((e) => e.id === id) ?? fail(404, 'Docket entry not found');
}

/** The document of this case that a link or decline names, else a 422. */
function caseDocumentOf(state: State, c: CaseRow, documentId: number): DocumentRow {
  const doc = caseDocumentRows(state, c.id).find((d) => d.id === documentId);
  return doc ?? fail(422, NOT_OF_THIS_CASE);
}

/** Unlinked document rows that match a document already in the case and were not declined. */
function candidates(state: State, c: CaseRow, docket: DocketRow) {
  const docs = caseDocumentRows(state, c.id);
  const linkedDocs = new Set(docket.entries.map((e) => e.linked_document_id).filter((id) => id !== null));
  return docket.entries.flatMap((entry) => {
    if (entry.entry_kind !== 'document' || entry.linked_document_id !== null || !entry.document_type)
      return [];
    const doc = docs.find((d) => d.document_type === entry.document_type && !linkedDocs.has(d.id));
    if (!doc || docket.declined.includes(`${entry.id}:${doc.id}`)) return [];
    const exactNumber = entry.docket_number % 2 === 1;
    return [
      {
        docket_entry_id: entry.id,
        document_id: doc.id,
        candidate_key: `${entry.id}:${doc.id}`,
        document_filename: doc.filename,
        document_type: doc.document_type,
        document_date: doc.document_date,
        docket_number: entry.docket_number,
        docket_title: entry.document_name,
        docket_filed_date: entry.document_filed_date,
        source_case_number: entry.source_case_number,
        unicourt_document_id: entry.unicourt_document_id,
        tier: exactNumber ? 'doc_number' : 'title+date',
        signals: exactNumber
          ? ['NYSCEF document number on the file stamp']
          : ['Title matches the document type'],
      },
    ];
  });
}

export function docketRoutes(server: FastifyInstance, ctx: Context): void {
  const app = server.withTypeProvider<SchemaTypes>();
  const none = { schema: { body: NO_BODY } };
  app.get('/api/cases/:id/docket', async (request) => {
    const { c } = await caseScope(ctx, request);
    return docketRecord(c, docketOf(ctx.store.state, c));
  });

  app.post('/api/cases/:id/docket/refresh', none, async (request) => {
    const { c } = await caseScope(ctx, request, true);
    if (!c.nyscef_index_number) fail(409, 'The case has no NYSCEF index number to mirror yet');
    const docket = docketOf(ctx.store.state, c);
    const running = docket.refresh && ['queued', 'refreshing'].includes(docket.refresh.status);
    if (!running)
      docket.refresh = {
        status: 'queued',
        error: null,
        progress_message: null,
        ready_at: workflowNow(ctx.store.state) + DOCKET_REFRESH_MS,
      };
    return { case_id: c.id, already_running: Boolean(running), refresh: docketRecord(c, docket).refresh };
  });

  app.post('/api/cases/:id/docket/:entryId/acquire', none, async (request) => {
    const { c } = await caseScope(ctx, request, true);
    const entry = entryOf(request, docketOf(ctx.store.state, c));
    if (entry.linked_document_id !== null)
      return {
        acquisition: {
          status: 'already_acquired',
          queue_id: entry.queue_id,
          document_id: entry.linked_document_id,
        },
      };
    if (entry.acquire_ready_at !== null)
      return { acquisition: { status: 'already_queued', queue_id: entry.queue_id, document_id: null } };
    if (entry.entry_kind !== 'document' || !entry.can_acquire)
      fail(409, 'This docket entry has no document to acquire');
    const order = entry.requires_unicourt_order || entry.acquisition_mode === 'order';
    Object.assign(entry, {
      acquisition_status: order ? 'ordering' : 'queued',
      queue_status: 'queued',
      queue_error: null,
      queue_progress: order ? 'Order placed with the court' : 'Queued for download',
      queue_id: `acq-${c.id}-${entry.id}`,
      can_acquire: false,
      acquire_ready_at: workflowNow(ctx.store.state) + (order ? 3 : 1) * ACQUIRE_MS,
    });
    return {
      acquisition: { status: 'queued', queue_id: entry.queue_id, document_id: null },
      entry: entryRecord(entry),
    };
  });

  app.get('/api/cases/:id/docket/reconcile', async (request) => {
    const { c } = await caseScope(ctx, request);
    return { case_id: c.id, candidates: candidates(ctx.store.state, c, docketOf(ctx.store.state, c)) };
  });

  app.post('/api/cases/:id/docket/:entryId/link', { schema: { body: LINK } }, async (request) => {
    const { c } = await caseScope(ctx, request, true);
    const state = ctx.store.state;
    const docket = docketOf(state, c);
    const entry = entryOf(request, docket);
    const doc = caseDocumentOf(state, c, request.body.document_id);
    if (entry.linked_document_id !== null && entry.linked_document_id !== doc.id)
      fail(
        409,
        'This docket entry changed — it is already linked to another document. Refresh and try again.',
      );
    // Linked, not bought: the row shows it matched a case file.
    Object.assign(entry, { linked_document_id: doc.id, can_acquire: false });
    return { docket_entry_id: entry.id, document_id: doc.id, linked: true };
  });

  app.post('/api/cases/:id/docket/:entryId/decline', { schema: { body: DECLINE } }, async (request) => {
    const { c } = await caseScope(ctx, request, true);
    const docket = docketOf(ctx.store.state, c);
    const entry = entryOf(request, docket);
    const { body } = request;
    const doc = caseDocumentOf(ctx.store.state, c, body.document_id);
    const key = `${entry.id}:${doc.id}`;
    if (!docket.declined.includes(key)) docket.declined.push(key);
    return {
      docket_entry_id: entry.id,
      document_id: doc.id,
      declined: true,
      reason: body.reason ?? null,
    };
  });

  app.post('/api/cases/:id/docket/:entryId/unlink', none, async (request) => {
    const { c } = await caseScope(ctx, request, true);
    const entry = entryOf(request, docketOf(ctx.store.state, c));
    if (entry.linked_document_id === null) fail(409, 'This docket entry is no longer linked');
    Object.assign(entry, {
      linked_document_id: null,
      acquisition_status: null,
      can_acquire: entry.entry_kind === 'document',
    });
    return { docket_entry_id: entry.id, unlinked: true };
  });
}
