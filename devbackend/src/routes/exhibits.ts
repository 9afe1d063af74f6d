// Exhibit export: a case's basket, in lettering order, assembled on the backend as a PDF binder or
// a ZIP; the job is followed by reads, and the finished package is reached through signed links
// that need no token (they open outside the page), good for two days.
import type { FastifyInstance } from 'fastify';
import type { Context } from '../context.js';
import { fail } from '../http.js';
import type { ExportFormat } from '../store/exhibitBinder.js';
import {
  exportById,
  exportPackage,
  exportStatus,
  findExport,
  LINK_MS,
  startExport,
  type ExportJob,
} from '../store/exhibitExports.js';
import { caseScope, jsonBody, queryText } from './scope.js';
import { linkSigner } from './signedLinks.js';

const FORMATS: ExportFormat[] = ['binder', 'zip'];
const MAX_EXHIBITS = 200;

function documentIds(value: unknown): number[] {
  if (
    !Array.isArray(value) ||
    value.length === 0 ||
    value.length > MAX_EXHIBITS ||
    value.some((id) => !Number.isSafeInteger(id) || id < 1)
  )
    fail(422, `document_ids must be a list of 1 to ${MAX_EXHIBITS} document ids`);
  return [...new Set(value as number[])];
}

export function exhibitRoutes(app: FastifyInstance, ctx: Context): void {
  const signer = linkSigner();
  const links = (job: ExportJob, filename: string) => {
    const expires = job.createdAt + LINK_MS;
    const base = `${ctx.settings.publicOrigin}/storage/exhibits/${job.id}/${encodeURIComponent(filename)}?${signer.query(job.id, expires)}`;
    return { download_url: `${base}&download=1`, share_url: base };
  };

  async function jobAnswer(job: ExportJob, c: Parameters<typeof exportPackage>[1]) {
    const state = ctx.store.state;
    const status = exportStatus(state, job);
    const answer: Record<string, unknown> = { job_id: job.id, status, format: job.format };
    if (status === 'failed') answer.error = job.error;
    if (status !== 'completed') return answer;
    const built = await exportPackage(state, c, job);
    return {
      ...answer,
      ...links(job, built.filename),
      exhibit_count: built.exhibits.length,
      exhibits: built.exhibits,
      skipped: built.skipped,
    };
  }

  app.post('/api/cases/:id/exhibits/export', async (request, reply) => {
    const { c } = await caseScope(ctx, request, true);
    const body = jsonBody(request);
    const ids = documentIds(body.document_ids);
    const format = body.format ?? 'binder';
    if (!FORMATS.includes(format as ExportFormat)) fail(422, `format must be one of ${FORMATS.join(', ')}`);
    const job = startExport(ctx.store.state, c, ids, format as ExportFormat);
    return reply.code(202).send({ job_id: job.id, status: 'queued', format: job.format });
  });

  app.get('/api/cases/:id/exhibits/export/:jobId', async (request) => {
    const { c } = await caseScope(ctx, request, true);
    const job = findExport(
      ctx.store.state,
      c.id,
      String((request.params as { jobId?: unknown }).jobId ?? ''),
    );
    if (!job) fail(404, 'Export job not found');
    return jobAnswer(job, c);
  });

  app.get('/storage/exhibits/:jobId/:filename', async (request, reply) => {
    const jobId = String((request.params as { jobId?: unknown }).jobId ?? '');
    signer.check(request, jobId, 'export');
    const state = ctx.store.state;
    const job = exportById(state, jobId);
    const c = job && state.cases.find((row) => row.id === job.caseId);
    if (!job || !c || exportStatus(state, job) !== 'completed') fail(404, 'Export not found');
    const built = await exportPackage(state, c, job);
    const disposition = queryText(request, 'download') === '1' ? 'attachment' : 'inline';
    return reply
      .header('content-type', built.contentType)
      .header('content-disposition', `${disposition}; filename="${built.filename}"`)
      .header('cache-control', 'private, no-store')
      .send(Buffer.from(built.bytes));
  });
}
