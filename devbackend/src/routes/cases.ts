// The case service: cases list and record, hot flag, notes, fact and date corrections,
// the matter pulse, new-since-briefing.
import type { FastifyInstance } from 'fastify';
import {
  boolean,
  hasVisibleText,
  integer,
  nullable,
  object,
  oneOf,
  text,
  type SchemaTypes,
} from '../bodySchema.js';
import { requireUser, type Context } from '../context.js';
import { fail, pathId } from '../http.js';
import { visibleCases } from '../store/access.js';
import { advance } from '../store/processing.js';
import {
  caseDocumentRecord,
  caseDocumentRows,
  caseRecord,
  caseSummary,
  documentCounts,
  noteRecord,
} from '../store/records.js';
import { BODY_LIMITS } from '../bodyLimits.js';
import { nextId } from '../store/state.js';
import { CASE_STATUSES } from '../store/types.js';
import { caseScope, isDateOnly, queryLimit, queryText } from './scope.js';

const NOTE_TAGS = ['strategy', 'coverage', 'discovery', 'settlement', 'alert'];
const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
const MAX_NOTE = 20_000;
export const MAX_NOTES_PER_CASE = 5000;

// The hot flag is the one field of a case the client may set directly.
const CASE_CHANGE = object(
  { is_priority: boolean({ refusal: 'is_priority must be true or false' }) },
  {},
  { closed: true },
);
const SOURCE_ID = nullable(
  text({ pattern: UUID_V4, refusal: 'source ids must be lower-case UUID version 4 strings' }),
);
const NOTE = object(
  { content: text({ visible: true, max: MAX_NOTE }) },
  {
    tag: nullable(oneOf(NOTE_TAGS, { refusal: `tag must be one of ${NOTE_TAGS.join(', ')} or null` })),
    author: nullable(text()),
    source_conversation_id: SOURCE_ID,
    source_message_id: SOURCE_ID,
  },
);
const CORRECTION = object(
  { field: text(), value: text() },
  {
    source_document_id: nullable(
      integer({ min: 1, refusal: 'source_document_id must name a document of this case' }),
    ),
    source_note: nullable(text({ refusal: 'source_note must be a text' })),
  },
);
const DOCUMENT_DATE = object({
  document_date: nullable(text({ refusal: 'document_date must be a date (YYYY-MM-DD) or null' })),
});

type FieldRule = { kind: 'text' } | { kind: 'date' } | { kind: 'status' };

/** The case facts a user may correct, and the record field each one changes. */
const CORRECTABLE: Record<string, FieldRule & { target: string }> = {
  assigned_judge: { kind: 'text', target: 'assigned_judge' },
  ias_part: { kind: 'text', target: 'ias_part' },
  court: { kind: 'text', target: 'court' },
  county: { kind: 'text', target: 'county' },
  case_status: { kind: 'status', target: 'case_status' },
  case_stage: { kind: 'status', target: 'case_status' },
  next_appearance: { kind: 'date', target: 'next_appearance' },
  trial_date: { kind: 'date', target: 'trial_date' },
};

function correctedValue(field: string, rule: FieldRule, value: string): string {
  if (rule.kind === 'status') {
    if (!CASE_STATUSES.includes(value)) fail(422, `${field} must be one of ${CASE_STATUSES.join(', ')}`);
    return value;
  }
  if (rule.kind === 'date') {
    if (!isDateOnly(value)) fail(422, `${field} must be a date (YYYY-MM-DD)`);
    return value;
  }
  if (!hasVisibleText(value) || value.length > 500)
    fail(422, `${field} must be a non-empty text of at most 500 characters`);
  return value.trim();
}

function matchesSearch(fields: (string | null | undefined)[], search: string): boolean {
  const needle = search.toLowerCase();
  return fields.some((f) => (f ?? '').toLowerCase().includes(needle));
}

export function caseRoutes(server: FastifyInstance, ctx: Context): void {
  const app = server.withTypeProvider<SchemaTypes>();
  app.get('/api/cases', async (request) => {
    const user = await requireUser(ctx, request);
    // A stress-sized portfolio can be listed whole.
    const limit = queryLimit(request, 500, Math.max(1000, ctx.store.state.cases.length));
    const search = queryText(request, 'search')?.trim();
    const county = queryText(request, 'county')?.trim().toLowerCase();
    const stage = queryText(request, 'case_stage')?.trim();
    const state = ctx.store.state;
    advance(state);
    const cases = visibleCases(state, user)
      .filter((c) => !county || (c.county ?? '').toLowerCase() === county)
      .filter((c) => !stage || c.case_status === stage)
      .filter(
        (c) =>
          !search ||
          matchesSearch(
            [c.case_caption, c.claimant_name, c.nyscef_index_number, c.operating_entity, c.county],
            search,
          ),
      );
    const docCounts = documentCounts(state);
    return {
      cases: cases.slice(0, limit).map((c) => caseSummary(state, c, docCounts.get(c.id) ?? 0)),
      total: cases.length,
    };
  });

  app.get('/api/cases/:id', async (request) => {
    const { c } = await caseScope(ctx, request);
    return caseRecord(ctx.store.state, c);
  });

  app.patch('/api/cases/:id', { schema: { body: CASE_CHANGE } }, async (request) => {
    const { c } = await caseScope(ctx, request, true);
    c.is_priority = request.body.is_priority;
    return caseSummary(ctx.store.state, c);
  });

  const note = { bodyLimit: BODY_LIMITS.note, schema: { body: NOTE } };
  app.post('/api/cases/:id/notes', note, async (request, reply) => {
    const { user, c } = await caseScope(ctx, request, true);
    const { body } = request;
    const content = body.content.trim();
    const tag = body.tag ?? null;
    const author = body.author && hasVisibleText(body.author) ? body.author.trim().slice(0, 200) : null;
    const conversation = body.source_conversation_id ?? null;
    const message = body.source_message_id ?? null;
    if ((conversation === null) !== (message === null))
      fail(422, 'Promotion requires both source ids or neither');
    const state = ctx.store.state;
    // Promoting the same answer twice stores it once.
    const earlier =
      conversation !== null &&
      state.notes.find(
        (n) =>
          n.case_id === c.id && n.source_conversation_id === conversation && n.source_message_id === message,
      );
    if (earlier) return reply.code(200).send(noteRecord(earlier));
    if (state.notes.filter((n) => n.case_id === c.id).length >= MAX_NOTES_PER_CASE)
      fail(409, `A case holds at most ${MAX_NOTES_PER_CASE} notes`);
    const note = {
      id: nextId(state.notes, (n) => n.id),
      case_id: c.id,
      content,
      tag,
      author,
      author_color: user.color,
      created_at: new Date().toISOString(),
      created_by: user.id,
      source_conversation_id: conversation,
      source_message_id: message,
    };
    state.notes.unshift(note);
    return reply.code(201).send(noteRecord(note));
  });

  app.patch('/api/cases/:id/fields', { schema: { body: CORRECTION } }, async (request) => {
    const { user, c } = await caseScope(ctx, request, true);
    const { body } = request;
    const { field } = body;
    const rule = Object.hasOwn(CORRECTABLE, field) ? CORRECTABLE[field]! : null;
    if (!rule) fail(422, `The field "${field}" cannot be corrected`);
    const value = correctedValue(field, rule, body.value);
    const sourceId = body.source_document_id ?? null;
    if (sourceId !== null) {
      const doc = caseDocumentRows(ctx.store.state, c.id).find((d) => d.id === sourceId);
      if (!doc) fail(422, 'source_document_id must name a document of this case');
    }
    const sourceNote = body.source_note ?? null;
    const previous = c[rule.target] ?? null;
    c[rule.target] = value;
    const correction = {
      field,
      value,
      previous,
      source_document_id: sourceId,
      source_note: sourceNote?.slice(0, 2000) ?? null,
      corrected_by: user.id,
      corrected_at: new Date().toISOString(),
    };
    (c.field_corrections ??= []).push(correction);
    return { case_id: c.id, ...correction };
  });

  const dateCorrection = { schema: { body: DOCUMENT_DATE } };
  app.patch('/api/cases/:id/documents/:documentId/date', dateCorrection, async (request) => {
    const { c } = await caseScope(ctx, request, true);
    const documentId = pathId((request.params as { documentId: string }).documentId, 'Document not found');
    const doc = caseDocumentRows(ctx.store.state, c.id).find((d) => d.id === documentId);
    if (!doc) fail(404, 'Document not found');
    const date = request.body.document_date;
    if (date !== null && !isDateOnly(date)) fail(422, 'document_date must be a date (YYYY-MM-DD) or null');
    doc.document_date = date;
    return caseDocumentRecord(doc);
  });

  app.get('/api/cases/:id/pulse', async (request) => {
    const { c } = await caseScope(ctx, request);
    const limit = queryLimit(request, 10, 50);
    const state = ctx.store.state;
    const docs = caseDocumentRows(state, c.id);
    const snapshots = state.snapshots.filter((s) => s.case_id === c.id);
    const current = snapshots.find((s) => s.superseded_by_id === null) ?? null;
    const newest = [...docs].sort((a, b) => b.created_at.localeCompare(a.created_at));
    const analysedAt = c.last_analyzed_at ?? null;
    const changes = [
      ...newest.slice(0, limit).map((d) => ({
        kind: 'document_added',
        at: d.created_at,
        document_id: d.id,
        snapshot_id: null,
        label: d.filename,
      })),
      ...snapshots.map((s) => ({
        kind: 'snapshot_created',
        at: s.created_at,
        document_id: null,
        snapshot_id: s.id,
        label: `Application snapshot v${s.snapshot_version}`,
      })),
    ]
      .sort((a, b) => b.at.localeCompare(a.at))
      .slice(0, limit);
    const newerThanAnalysis = newest.find((d) => analysedAt && d.created_at > analysedAt)?.created_at ?? null;
    return {
      case_id: c.id,
      snapshot: {
        available: true,
        has_snapshot: current !== null,
        id: current?.id ?? null,
        version: current?.snapshot_version ?? null,
        created_at: current?.created_at ?? null,
        stale_at: current?.stale_at ?? null,
        stale_reason: current?.stale_reason ?? null,
        is_stale: current?.stale_at != null,
      },
      projection_freshness: ['deposition_intelligence', 'medical_chronology', 'liability_facts'].map(
        (projection, i) => {
          const rows = docs.filter((d) => d.has_intelligence).length * (i + 1);
          return {
            projection,
            rows,
            last_built_at: rows > 0 ? analysedAt : null,
            latest_assertion_at: newerThanAnalysis ?? analysedAt,
            stale: rows > 0 && newerThanAnalysis !== null,
          };
        },
      ),
      recent_changes: changes,
      recent_documents: newest.slice(0, limit).map((d) => ({
        id: d.id,
        filename: d.filename,
        document_type: d.document_type,
        created_at: d.created_at,
      })),
    };
  });

  app.get('/api/cases/:id/new-since-briefing', async (request) => {
    const { c } = await caseScope(ctx, request);
    const since = c.case_briefing?.generated_at ?? null;
    const docs = caseDocumentRows(ctx.store.state, c.id);
    return {
      has_briefing: since !== null,
      count: since === null ? docs.length : docs.filter((d) => d.created_at > since).length,
      since,
    };
  });
}
