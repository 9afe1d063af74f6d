// The case activity thread: messages of the case team mixed with activity events, per-user
// read marks and the unread counts of the cases list.
import type { FastifyInstance } from 'fastify';
import { BODY_LIMITS } from '../bodyLimits.js';
import { NO_BODY, integer, list, nullable, object, text, type SchemaTypes } from '../bodySchema.js';
import { requireUser, type Context } from '../context.js';
import { fail } from '../http.js';
import { visibleCases } from '../store/access.js';
import { caseDocumentRows } from '../store/records.js';
import type { State } from '../store/state.js';
import { addThreadEntry } from '../store/threadIndex.js';
import type { ThreadEntryRow, UserRow } from '../store/types.js';
import { caseScope, queryLimit } from './scope.js';

const MAX_BODY = 10_000;
export const MAX_MESSAGES_PER_CASE = 50_000;
const MAX_REFERENCES = 20;
const MAX_DOCUMENT_ID = 2_147_483_647;

function readAt(state: State, user: UserRow, caseId: number): string {
  const own = state.threadReads.find((r) => r.user_id === user.id && r.case_id === caseId);
  return (
    own?.read_at ?? state.threadReads.find((r) => r.user_id === '*' && r.case_id === caseId)?.read_at ?? ''
  );
}

function isUnread(entry: ThreadEntryRow, user: UserRow, since: string): boolean {
  return entry.kind === 'message' && entry.author_user_id !== user.id && entry.at > since;
}

function markRead(state: State, user: UserRow, caseId: number, at: string): void {
  const own = state.threadReads.find((r) => r.user_id === user.id && r.case_id === caseId);
  if (own) own.read_at = at;
  else state.threadReads.push({ user_id: user.id, case_id: caseId, read_at: at });
}

function entryRecord(entry: ThreadEntryRow, unread: boolean) {
  if (entry.kind !== 'message')
    return {
      kind: 'event',
      id: entry.id,
      event_type: entry.event_type,
      label: entry.label,
      at: entry.at,
      ref_id: entry.ref_id,
    };
  return {
    kind: 'message',
    id: entry.id,
    author: entry.author,
    at: entry.at,
    body: entry.body,
    attachments: entry.attachments ?? [],
    source: entry.source,
    reply_to_message_id: entry.reply_to_message_id ?? null,
    document_references: entry.document_references ?? [],
    unread,
  };
}

const NOT_OF_THIS_CASE = 'document_references must name documents of this case';
const MESSAGE = object(
  { body: text({ visible: true, max: MAX_BODY }) },
  {
    reply_to_message_id: nullable(
      integer({ min: 1, refusal: 'reply_to_message_id must name a message of this case' }),
    ),
    client_key: nullable(
      text({ min: 1, max: 128, refusal: 'client_key must be a text of 1 to 128 characters' }),
    ),
    document_references: nullable(
      list(integer({ min: 1, max: MAX_DOCUMENT_ID, refusal: NOT_OF_THIS_CASE }), {
        max: MAX_REFERENCES,
        refusal: `document_references must be a list of at most ${MAX_REFERENCES} document ids`,
      }),
    ),
  },
);

function documentReferences(state: State, caseId: number, asked: readonly number[]): number[] {
  const ids = new Set(caseDocumentRows(state, caseId).map((d) => d.id));
  if (!asked.every((id) => ids.has(id))) fail(422, NOT_OF_THIS_CASE);
  return [...new Set(asked)];
}

export function threadRoutes(server: FastifyInstance, ctx: Context): void {
  const app = server.withTypeProvider<SchemaTypes>();
  app.get('/api/cases/:id/messages', async (request) => {
    const { user, c } = await caseScope(ctx, request);
    const limit = queryLimit(request, 200, 500);
    const state = ctx.store.state;
    const since = readAt(state, user, c.id);
    const entries = state.threadIndex.newest(c.id, limit);
    return { case_id: c.id, entries: entries.map((e) => entryRecord(e, isUnread(e, user, since))) };
  });

  const message = { bodyLimit: BODY_LIMITS.message, schema: { body: MESSAGE } };
  app.post('/api/cases/:id/messages', message, async (request, reply) => {
    const { user, c } = await caseScope(ctx, request, true);
    const state = ctx.store.state;
    const { body } = request;
    const text = body.body.trim();
    const replyTo = body.reply_to_message_id ?? null;
    if (replyTo !== null && !state.threadIndex.message(c.id, replyTo))
      fail(422, 'reply_to_message_id must name a message of this case');
    const clientKey = body.client_key ?? null;
    const references = documentReferences(state, c.id, body.document_references ?? []);
    // A retried send carries the same key and gets the message it already made.
    const earlier = clientKey !== null && state.threadIndex.withClientKey(c.id, user.id, clientKey);
    if (earlier) return reply.code(200).send(entryRecord(earlier, false));
    if (state.threadIndex.messageCount(c.id) >= MAX_MESSAGES_PER_CASE)
      fail(409, `A case thread holds at most ${MAX_MESSAGES_PER_CASE} messages`);
    const at = new Date().toISOString();
    const docs = caseDocumentRows(state, c.id);
    const message: ThreadEntryRow = {
      id: state.threadIndex.nextId(),
      case_id: c.id,
      kind: 'message',
      at,
      author_user_id: user.id,
      author: { name: user.full_name, email: user.email, color: user.color },
      body: text,
      attachments: references.map((id) => ({
        filename: docs.find((d) => d.id === id)!.filename,
        status: 'referenced',
      })),
      source: 'app',
      reply_to_message_id: replyTo,
      client_key: clientKey,
      document_references: references,
    };
    addThreadEntry(state, message);
    markRead(state, user, c.id, at);
    return reply.code(201).send(entryRecord(message, false));
  });

  app.post('/api/cases/:id/messages/read', { schema: { body: NO_BODY } }, async (request) => {
    const { user, c } = await caseScope(ctx, request);
    const at = new Date().toISOString();
    markRead(ctx.store.state, user, c.id, at);
    return { case_id: c.id, read_at: at, unread: 0 };
  });

  app.get('/api/messages/unread', async (request) => {
    const user = await requireUser(ctx, request);
    const state = ctx.store.state;
    // One pass over the thread and the read marks, so a large portfolio answers quickly.
    const marks = new Map<number, string>();
    for (const r of state.threadReads)
      if (r.user_id === user.id || (r.user_id === '*' && !marks.has(r.case_id)))
        marks.set(r.case_id, r.read_at);
    const visible = new Set(visibleCases(state, user).map((c) => c.id));
    const counts: Record<string, number> = {};
    for (const e of state.thread) {
      if (!visible.has(e.case_id) || !isUnread(e, user, marks.get(e.case_id) ?? '')) continue;
      counts[String(e.case_id)] = (counts[String(e.case_id)] ?? 0) + 1;
    }
    return { counts };
  });
}
