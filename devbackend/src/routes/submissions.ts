// Case submissions: a client organisation's members hand a case folder over (a draft from the
// manifest, its files, the submit) and see their organisation's submissions; administrators
// review them, approving onto a new or an existing case or returning them with a reason.
import type { FastifyInstance, FastifyRequest } from 'fastify';
import { BODY_LIMITS } from '../bodyLimits.js';
import {
  NO_BODY,
  hasVisibleText,
  integer,
  list,
  nullable,
  object,
  text,
  type SchemaTypes,
} from '../bodySchema.js';
import { requireUser, type Context } from '../context.js';
import { fail, forbidden, notFound, pathId } from '../http.js';
import { assertAdmin, assertWrite } from '../store/access.js';
import { contentDigest, documentFromUpload } from '../store/files.js';
import { advance, openCase, startProcessing, workflowNow } from '../store/processing.js';
import { nextId, storeDocument } from '../store/state.js';
import {
  flagManifest,
  storedKey,
  submissionView,
  type ManifestEntry,
  type SubmissionRow,
} from '../store/submissions.js';
import type { UserRow } from '../store/types.js';
import { cleanFilename, readUploadForm } from './pipeline.js';
const MAX_FILES = 5000;
const MAX_CAPTION = 300;

const DRAFT = object(
  {
    manifest: list(
      object({
        name: text({ visible: true, max: 255 }),
        size: integer({ min: 0, max: Number.MAX_SAFE_INTEGER }),
        content_type: nullable(text()),
      }),
      { min: 1, max: MAX_FILES },
    ),
  },
  {
    case_caption: nullable(
      text({
        max: MAX_CAPTION,
        refusal: `case_caption must be text of at most ${MAX_CAPTION} characters, or null`,
      }),
    ),
  },
);
/** A submission's file is a form of the one file. */
const FILE_FIELDS = object({});
const APPROVAL = object({
  case_id: nullable(integer({ min: 1, refusal: 'case_id must be a case id, or null for a new case' })),
});
const RETURN = object({
  reason: text({ visible: true, max: 2000, refusal: 'reason must be text the client can read' }),
});

/** A member of a client organisation who may write. */
async function submitterOf(ctx: Context, request: FastifyRequest): Promise<UserRow & { org_id: number }> {
  const user = await requireUser(ctx, request);
  assertWrite(user);
  if (user.org_id === null) forbidden('Only members of a client organisation submit cases');
  return user as UserRow & { org_id: number };
}

/** The caller's organisation's submission of the route's `:id`; another's reads as missing. */
function ownSubmission(ctx: Context, request: FastifyRequest, orgId: number): SubmissionRow {
  const id = pathId((request.params as { id?: unknown }).id, 'Submission not found');
  const s = ctx.store.state.submissions.find((row) => row.id === id);
  if (!s || s.org_id !== orgId) return notFound('Submission not found');
  return s;
}

function anySubmission(ctx: Context, request: FastifyRequest): SubmissionRow {
  const id = pathId((request.params as { id?: unknown }).id, 'Submission not found');
  return ctx.store.state.submissions.find((row) => row.id === id) ?? notFound('Submission not found');
}

async function adminOf(ctx: Context, request: FastifyRequest): Promise<UserRow> {
  const user = await requireUser(ctx, request);
  assertAdmin(user);
  return user;
}

function assertSubmitted(s: SubmissionRow): void {
  if (s.status !== 'submitted') fail(409, `The submission is ${s.status}, not awaiting review`);
}

export function submissionRoutes(server: FastifyInstance, ctx: Context): void {
  const app = server.withTypeProvider<SchemaTypes>();
  const draft = { bodyLimit: BODY_LIMITS.submissionManifest, schema: { body: DRAFT } };

  app.post('/api/submissions', draft, async (request, reply) => {
    const user = await submitterOf(ctx, request);
    const caption = request.body.case_caption ?? null;
    // Only what was checked is kept: a field the schema lets through unread stays out.
    const entries: ManifestEntry[] = request.body.manifest.map(({ name, size, content_type }) => ({
      name,
      size,
      content_type,
    }));
    const state = ctx.store.state;
    const s: SubmissionRow = {
      id: nextId(state.submissions, (row) => row.id),
      org_id: user.org_id,
      created_by: user.id,
      case_caption: caption,
      manifest: flagManifest(entries),
      status: 'draft',
      reject_reason: null,
      created_at: new Date().toISOString(),
      submitted_at: null,
      case_id: null,
    };
    state.submissions.push(s);
    return reply.code(201).send(submissionView(s));
  });

  app.get('/api/submissions', async (request) => {
    const user = await submitterOf(ctx, request);
    return {
      submissions: ctx.store.state.submissions
        .filter((s) => s.org_id === user.org_id)
        .sort((a, b) => b.created_at.localeCompare(a.created_at))
        .map(submissionView),
    };
  });

  app.post('/api/submissions/:id/files', async (request, reply) => {
    const user = await submitterOf(ctx, request);
    const s = ownSubmission(ctx, request, user.org_id);
    const form = await readUploadForm(request, ctx.settings.uploadLimitMb, FILE_FIELDS);
    if (!form.file) fail(422, 'No file was sent, in the field "file"');
    if (s.status !== 'draft') fail(409, 'The submission was already sent; files can no longer be added');
    // Matched to the manifest by its name's last segment (multipart drops any path a sender
    // puts in it); the name is never a path anywhere.
    const name = cleanFilename(form.file.filename);
    const named = s.manifest.filter((f) => cleanFilename(f.name) === name);
    const index = s.manifest.findIndex((f) => cleanFilename(f.name) === name && !f.r2_key);
    if (index < 0)
      fail(
        named.length > 0 ? 409 : 422,
        named.length > 0 ? `"${name}" is already stored` : `"${name}" is not in the submission's manifest`,
      );
    const entry = s.manifest[index]!;
    entry.bytes = new Uint8Array(form.file.bytes);
    entry.size = entry.bytes.length;
    entry.r2_key = storedKey(s.id, index);
    return reply.code(201).send({ r2_key: entry.r2_key, name: entry.name, size: entry.size });
  });

  app.post('/api/submissions/:id/submit', { schema: { body: NO_BODY } }, async (request) => {
    const user = await submitterOf(ctx, request);
    const s = ownSubmission(ctx, request, user.org_id);
    if (s.status !== 'draft') fail(409, 'The submission was already sent');
    if (!s.manifest.some((f) => f.r2_key)) fail(409, 'No file of the submission is stored yet');
    s.status = 'submitted';
    s.submitted_at = new Date().toISOString();
    return submissionView(s);
  });

  app.get('/api/admin/submissions', async (request) => {
    await adminOf(ctx, request);
    const state = ctx.store.state;
    return {
      submissions: state.submissions.map((s) => ({
        ...submissionView(s),
        org_name: state.firms.find((f) => f.id === s.org_id)?.name ?? null,
        submitted_by_email: state.users.find((u) => u.id === s.created_by)?.email ?? null,
      })),
    };
  });

  app.post('/api/admin/submissions/:id/approve', { schema: { body: APPROVAL } }, async (request) => {
    await adminOf(ctx, request);
    const s = anySubmission(ctx, request);
    const state = ctx.store.state;
    const wanted = request.body.case_id;
    assertSubmitted(s);
    advance(state);
    const existing = wanted === null ? null : state.cases.find((c) => c.id === wanted);
    if (wanted !== null && !existing) notFound('Case not found');
    // A caption of blanks or invisible characters names nothing, as none does.
    const caption =
      s.case_caption && hasVisibleText(s.case_caption) ? s.case_caption.trim() : `Submission #${s.id}`;
    const target = existing ?? openCase(state, s.org_id, caption, caption.split(' v. ')[0]!);
    const now = workflowNow(state);
    const batchAlreadyRunning = state.documents.some(
      (d) => d.case_id === target.id && d.file_state === 'processing',
    );
    const staged = [];
    for (const f of s.manifest) {
      if (!f.r2_key || !f.bytes) continue;
      const doc = await documentFromUpload(
        target.id,
        cleanFilename(f.name) || 'Unnamed file',
        f.bytes,
        contentDigest(f.bytes),
        'Manual_Upload',
        now,
      );
      doc.file_state = 'staged';
      storeDocument(state, doc);
      staged.push(doc);
    }
    const batchError = state.submissionBatchError;
    if (!batchError) for (const doc of staged) startProcessing(doc, now);
    s.status = 'approved';
    s.case_id = target.id;
    return {
      case_id: target.id,
      created_case: existing === null,
      documents_staged: staged.length,
      batch_already_running: batchAlreadyRunning,
      batch_error: batchError,
    };
  });

  app.post('/api/admin/submissions/:id/reject', { schema: { body: RETURN } }, async (request) => {
    await adminOf(ctx, request);
    const s = anySubmission(ctx, request);
    const { reason } = request.body;
    assertSubmitted(s);
    s.status = 'rejected';
    s.reject_reason = reason.trim();
    return { id: s.id, status: s.status };
  });
}
