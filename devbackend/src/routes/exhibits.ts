// Exhibit export: a case's basket, in lettering order, assembled on the backend as a PDF binder or
// a ZIP; the job is followed by reads, and the finished package is reached through signed links
// that need no token (they open outside the page), good for two days.
import type { FastifyInstance } from 'fastify';
import { integer, list, object, oneOf, type SchemaTypes } from '../bodySchema.js';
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
import { caseScope, queryText } from './scope.js';
import { linkSigner } from './signedLinks.js';

const FORMATS: ExportFormat[] = ['binder', 'zip'];
const MAX_EXHIBITS = 200;

const IDS_REFUSAL = `document_ids must be a list of 1 to ${MAX_EXHIBITS} document ids`;
const EXPORT = object(
  {
    document_ids: list(integer({ min: 1, max: Number.MAX_SAFE_INTEGER, refusal: IDS_REFUSAL }), {
      min: 1,
      max: MAX_EXHIBITS,
      refusal: IDS_REFUSAL,
    }),
  },
  { format: oneOf(FORMATS, { refusal: `format must be one of ${FORMATS.join(', ')}` }) },
);

export function exhibitRoutes(server: FastifyInstance, ctx: Context): void {
  const app = server.withTypeProvider<SchemaTypes>();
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

  app.post('/api/cases/:id/exhibits/export', { schema: { body: EXPORT } }, async (request, reply) => {
    const { c } = await caseScope(ctx, request, true);
    const ids = [...new Set(request.body.document_ids)];
    const format = request.body.format ?? 'binder';
    const job = startExport(ctx.store.state, c, ids, format);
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
