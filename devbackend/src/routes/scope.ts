// What most case routes start with: the signed-in user and the case they asked for.
import type { FastifyRequest } from 'fastify';
import { requireUser, type Context } from '../context.js';
import { fail, pathId } from '../http.js';
import { assertWrite, caseForUser } from '../store/access.js';
import { advance, findDocument } from '../store/processing.js';
import type { CaseRow, UserRow } from '../store/types.js';

interface CaseScope {
  user: UserRow;
  c: CaseRow;
}

/** The user and the case of the route's `:id`; 404/403 as the access rules say. */
export async function caseScope(ctx: Context, request: FastifyRequest, write = false): Promise<CaseScope> {
  const user = await requireUser(ctx, request);
  const id = pathId((request.params as { id?: unknown }).id, 'Case not found');
  advance(ctx.store.state);
  const c = caseForUser(ctx.store.state, user, id);
  if (write) assertWrite(user);
  return { user, c };
}

/** The signed-in user of a portfolio-wide route, who must be one that may write. */
export async function writerOf(ctx: Context, request: FastifyRequest): Promise<UserRow> {
  const user = await requireUser(ctx, request);
  assertWrite(user);
  advance(ctx.store.state);
  return user;
}

export function isDateOnly(value: unknown): value is string {
  if (typeof value !== 'string' || !/^\d{4}-\d{2}-\d{2}$/.test(value)) return false;
  const date = new Date(`${value}T00:00:00Z`);
  return !Number.isNaN(date.getTime()) && date.toISOString().startsWith(value);
}

/** A query value given once, as text. */
export function queryText(request: FastifyRequest, key: string): string | undefined {
  const value = (request.query as Record<string, unknown>)[key];
  if (value === undefined) return undefined;
  if (typeof value !== 'string') fail(422, `${key} must be given once`);
  return value;
}

export function queryLimit(request: FastifyRequest, fallback: number, max: number): number {
  const text = queryText(request, 'limit');
  if (text === undefined || text === '') return fallback;
  if (!/^\d{1,6}$/.test(text) || Number(text) < 1 || Number(text) > max)
    fail(422, `limit must be a whole number from 1 to ${max}`);
  return Number(text);
}

/** The user, the document of the route's `:documentId` and its case, under the case's access rules. */
export async function documentScope(ctx: Context, request: FastifyRequest, write = false) {
  const user = await requireUser(ctx, request);
  const id = pathId((request.params as { documentId?: unknown }).documentId, 'Document not found');
  const state = ctx.store.state;
  advance(state);
  const doc = findDocument(state, id);
  if (!doc) fail(404, 'Document not found');
  const c = caseForUser(state, user, doc.case_id);
  if (write) assertWrite(user);
  return { user, c, doc };
}

/** A case id sent as text (a form field or a query value): a positive integer, else a 422. */
export function caseIdOfText(text: string | undefined): number {
  if (!/^[1-9]\d{0,15}$/.test(text ?? '')) fail(422, 'case_id must be a positive integer');
  return Number(text);
}

/** A case named in a body or query: its id must be a positive integer; 404/403 as the rules say. */
export function namedCase(ctx: Context, user: UserRow, value: unknown): CaseRow {
  const id = typeof value === 'number' ? value : Number.NaN;
  if (!Number.isSafeInteger(id) || id < 1) fail(422, 'case_id must be a positive integer');
  return caseForUser(ctx.store.state, user, id);
}
