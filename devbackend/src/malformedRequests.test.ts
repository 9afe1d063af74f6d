// Every write route refuses a request of the wrong shape with a 4xx and a detail, and stores
// nothing: the whole store reads back the same. Run with the test control surface on, whose
// request log sees every body first.
import { serialize } from 'node:v8';
import Fastify, { type FastifyError, type FastifyInstance, type InjectOptions } from 'fastify';
import { BODY_LIMITS } from './bodyLimits.js';
import { VALIDATOR } from './bodySchema.js';
import { CONTROL_TOKEN_HEADER } from './controlToken.js';
import { installControl } from './control.js';
import { registerRoutes } from './routes/index.js';
import { canSeeCase } from './store/access.js';
import type { State } from './store/state.js';
import { REPORT_TEMPLATES } from './store/reports.js';
import { WORKFLOW_TEMPLATES } from './store/workflowRuns.js';
import { multipart, testBackend, type TestBackend } from './test-support.js';

type Form = { fields: [string, string][]; file?: { name: string; bytes: Uint8Array } };

interface Row {
  /** Method and route as registered. */
  route: string;
  as: string | null;
  /** The route's parameters. */
  params?: (s: State) => Record<string, string | number>;
  /** What the client sends; a route without one takes no body. */
  body?: (s: State) => unknown;
  /** An upload: its form, as the client sends it. */
  form?: (s: State) => Form;
  /** A field of the body that must hold visible text. */
  visible?: string;
  /** Sent without a body, the request is one the route answers (sign-out). */
  optionalBody?: boolean;
  /** The route's own words for a body that is no object, where it has them. */
  notAnObject?: RegExp;
}

const attorney = (s: State) => s.users.find((u) => u.id === 'u-attorney')!;
const firmCase = (s: State) =>
  s.cases.find(
    (c) =>
      canSeeCase(s, attorney(s), c) &&
      s.documents.some((d) => d.case_id === c.id) &&
      s.dockets.some((d) => d.case_id === c.id && d.entries.length > 0),
  )!;
const caseId = (s: State) => ({ id: firmCase(s).id });
const caseDoc = (s: State) => s.documents.find((d) => d.case_id === firmCase(s).id)!;
const entry = (s: State) => ({
  ...caseId(s),
  entryId: s.dockets.find((d) => d.case_id === firmCase(s).id)!.entries[0]!.id,
});
const docId = (s: State) => ({ documentId: caseDoc(s).id });
const hold = (s: State) => ({
  intakeId: s.intakeHolds.find((h) => h.firm_id === 1 && h.staging_status === 'pending')!.intake_id,
});
const submission = (s: State, status: string) => ({
  id: s.submissions.find((x) => x.org_id === 1 && x.status === status)!.id,
});
const run = (s: State) => ({ runId: s.workflowRuns.find((r) => r.case_id === firmCase(s).id)!.run_id });
const pdf = { name: 'Site log.pdf', bytes: new TextEncoder().encode('%PDF-1.4\n%%EOF\n') };

const ROWS: Row[] = [
  {
    route: 'POST /api/auth/login',
    as: null,
    body: () => ({ email: 'dana.okoro@harrowgate.com', password: 'Velbrook-attorney-26' }),
    visible: 'email',
  },
  { route: 'POST /api/auth/refresh', as: null, body: () => ({ refresh_token: 'not-a-token' }) },
  {
    route: 'POST /api/auth/logout',
    as: null,
    body: () => ({ refresh_token: 'not-a-token' }),
    optionalBody: true,
  },
  { route: 'PUT /api/auth/me/color', as: 'u-attorney', body: () => ({ color: 'teal' }) },
  { route: 'POST /api/auth/password/forgot', as: null, body: () => ({ email: 'x@y.z' }), visible: 'email' },
  { route: 'POST /api/auth/password/setup', as: null, body: () => ({ token: 'x', password: 'y' }) },
  {
    route: 'POST /api/access/firms',
    as: 'u-admin',
    body: () => ({ name: 'Ostrander LLP' }),
    visible: 'name',
  },
  {
    route: 'POST /api/auth/users',
    as: 'u-admin',
    body: () => ({ email: 'new@harrowgate.com', role: 'viewer', send_email: true, org_id: 1 }),
  },
  {
    route: 'PATCH /api/access/users/:id',
    as: 'u-admin',
    params: () => ({ id: 'u-viewer' }),
    body: () => ({ role: 'attorney' }),
    notAnObject: /^Change one of role, org_id or is_active\.$/,
  },
  {
    route: 'POST /api/access/users/:id/account-link',
    as: 'u-admin',
    params: () => ({ id: 'u-viewer' }),
    body: () => ({ send_email: false, purpose: 'password_reset' }),
  },
  {
    route: 'PATCH /api/access/users/:id/password',
    as: 'u-admin',
    params: () => ({ id: 'u-viewer' }),
    body: () => ({ password: null }),
  },
  { route: 'DELETE /api/access/users/:id', as: 'u-admin', params: () => ({ id: 'u-viewer' }) },
  {
    route: 'PUT /api/access/users/:id/cases',
    as: 'u-admin',
    params: () => ({ id: 'u-viewer' }),
    body: (s) => ({ case_ids: [firmCase(s).id] }),
  },
  {
    route: 'PUT /api/access/firms/:id/cases',
    as: 'u-admin',
    params: () => ({ id: 1 }),
    body: (s) => ({ case_ids: s.cases.filter((c) => c.firm_id === 1).map((c) => c.id) }),
  },
  {
    route: 'POST /api/admin/mcp/users/:id/credentials',
    as: 'u-admin',
    params: () => ({ id: 'u-attorney' }),
    body: () => ({ name: 'Research agent', scopes: ['mcp:read', 'mcp:documents'] }),
    visible: 'name',
  },
  {
    route: 'POST /api/admin/mcp/operator-credentials',
    as: 'u-admin',
    body: () => ({ name: 'Nightly sync', scopes: ['mcp:read'] }),
    visible: 'name',
  },
  { route: 'POST /api/admin/mcp/credentials/unused-test/revoke', as: 'u-admin' },
  {
    route: 'POST /api/admin/mcp/credentials/:id/revoke',
    as: 'u-admin',
    params: (s) => ({ id: s.agentKeys.find((k) => k.is_active)!.id }),
  },
  {
    route: 'DELETE /api/admin/mcp/credentials/:id',
    as: 'u-admin',
    params: (s) => ({ id: s.agentKeys.find((k) => !k.is_active)!.id }),
  },
  {
    route: 'POST /api/portal/credentials',
    as: 'u-attorney',
    body: () => ({ label: 'Laptop' }),
    visible: 'label',
  },
  { route: 'POST /api/portal/credentials/:id/revoke', as: 'u-attorney', params: () => ({ id: 1 }) },
  { route: 'PUT /api/me/prefs', as: 'u-attorney', body: () => ({ theme: 'dark' }) },
  {
    route: 'PUT /api/settings/api-keys/:provider',
    as: 'u-admin',
    params: () => ({ provider: 'openai' }),
    body: () => ({ api_key: null }),
  },
  {
    route: 'POST /api/telemetry/perf',
    as: null,
    body: () => ({ events: [{ name: 'route.paint', duration_ms: 3, path: '/cases', metadata: {} }] }),
  },
  { route: 'PATCH /api/cases/:id', as: 'u-attorney', params: caseId, body: () => ({ is_priority: true }) },
  {
    route: 'POST /api/cases/:id/notes',
    as: 'u-attorney',
    params: caseId,
    body: () => ({ content: 'Call the site foreman', tag: null, author: 'Dana' }),
    visible: 'content',
  },
  {
    route: 'PATCH /api/cases/:id/fields',
    as: 'u-attorney',
    params: caseId,
    body: () => ({ field: 'assigned_judge', value: 'Hon. R. Vale', source_note: 'header fact card edit' }),
    visible: 'value',
  },
  {
    route: 'PATCH /api/cases/:id/documents/:documentId/date',
    as: 'u-attorney',
    params: (s) => ({ ...caseId(s), ...docId(s) }),
    body: () => ({ document_date: '2024-03-01' }),
  },
  {
    route: 'POST /api/cases/:id/assignments',
    as: 'u-admin',
    params: caseId,
    body: () => ({ user_id: 'u-attorney', role: 'lead' }),
  },
  {
    route: 'DELETE /api/cases/:id/assignments/:userId',
    as: 'u-admin',
    params: (s) => ({ ...caseId(s), userId: 'u-attorney' }),
  },
  {
    route: 'POST /api/cases/:id/messages',
    as: 'u-attorney',
    params: caseId,
    body: () => ({ body: 'Deposition moved to Friday', reply_to_message_id: null, client_key: 'k-1' }),
    visible: 'body',
  },
  { route: 'POST /api/cases/:id/messages/read', as: 'u-attorney', params: caseId },
  { route: 'POST /api/cases/:id/docket/refresh', as: 'u-attorney', params: caseId },
  { route: 'POST /api/cases/:id/docket/:entryId/acquire', as: 'u-attorney', params: entry },
  {
    route: 'POST /api/cases/:id/docket/:entryId/link',
    as: 'u-attorney',
    params: entry,
    body: (s) => ({ document_id: caseDoc(s).id, candidate_key: null, docket_number: 4 }),
  },
  {
    route: 'POST /api/cases/:id/docket/:entryId/decline',
    as: 'u-attorney',
    params: entry,
    body: (s) => ({ document_id: caseDoc(s).id, candidate_key: null, reason: 'incorrect_match' }),
  },
  { route: 'POST /api/cases/:id/docket/:entryId/unlink', as: 'u-attorney', params: entry },
  {
    route: 'PATCH /api/pipeline/document/:documentId/type',
    as: 'u-attorney',
    params: docId,
    body: () => ({ document_type: 'deposition_transcript', source: 'correct' }),
  },
  {
    route: 'POST /api/cases/:id/exhibits/export',
    as: 'u-attorney',
    params: caseId,
    body: (s) => ({ document_ids: [caseDoc(s).id], format: 'zip' }),
  },
  {
    route: 'POST /api/pipeline/upload',
    as: 'u-attorney',
    form: (s) => ({
      fields: [
        ['case_id', String(firmCase(s).id)],
        ['source', 'Manual_Upload'],
        ['mode', 'stage'],
      ],
      file: pdf,
    }),
  },
  { route: 'POST /api/pipeline/queue/process-staged', as: 'u-attorney' },
  { route: 'POST /api/pipeline/queue/:documentId/retry', as: 'u-attorney', params: docId },
  { route: 'POST /api/pipeline/queue/:documentId/dismiss', as: 'u-attorney', params: docId },
  {
    route: 'PATCH /api/pipeline/review/:documentId',
    as: 'u-attorney',
    params: docId,
    body: () => ({ approved: true, corrections: { document_type: 'medical_record' } }),
  },
  { route: 'POST /api/pipeline/case/:id/extract', as: 'u-attorney', params: caseId },
  { route: 'POST /api/pipeline/case/:id/brief', as: 'u-attorney', params: caseId },
  { route: 'POST /api/pipeline/case/:id/retry-failed', as: 'u-attorney', params: caseId },
  { route: 'POST /api/pipeline/staging/:intakeId/approve', as: 'u-attorney', params: hold },
  {
    route: 'POST /api/pipeline/staging/:intakeId/reassign',
    as: 'u-attorney',
    params: hold,
    body: (s) => ({ case_id: firmCase(s).id }),
  },
  { route: 'POST /api/pipeline/staging/:intakeId/reject', as: 'u-attorney', params: hold },
  {
    route: 'POST /api/pipeline/portfolio/retry-failed',
    as: 'u-attorney',
    body: () => ({ include_empty_ocr: true }),
  },
  { route: 'POST /api/pipeline/review-queue/cleanup', as: 'u-attorney' },
  {
    route: 'POST /api/pipeline/intake/manifest',
    as: 'u-attorney',
    body: () => ({ source: 'google_drive', folder_ref: 'f-1', case_id: null, margin_multiplier: null }),
  },
  {
    route: 'POST /api/pipeline/intake/run',
    as: 'u-attorney',
    body: () => ({
      source: 'google_drive',
      folder_ref: 'f-1',
      claimant_name: 'R. Ortiz',
      case_id: null,
      with_briefing: false,
      model: null,
    }),
  },
  {
    route: 'POST /api/chat/stream',
    as: 'u-attorney',
    body: (s) => ({
      query: 'Who supervised the scaffold?',
      scope: 'within_case',
      model: 'fast',
      response_mode: 'targeted',
      include_dravolt: false,
      case_id: firmCase(s).id,
      document_ids: [caseDoc(s).id],
    }),
    visible: 'query',
  },
  {
    route: 'POST /api/reports/:templateId/run',
    as: 'u-attorney',
    params: () => ({ templateId: REPORT_TEMPLATES[0]!.id }),
    body: () => ({ filters: {} }),
  },
  // A run is only ever started: the other methods take nothing and answer 405.
  ...(['PUT', 'PATCH', 'DELETE'] as const).map((method) => ({
    route: `${method} /api/reports/:templateId/run`,
    as: 'u-attorney',
    params: () => ({ templateId: REPORT_TEMPLATES[0]!.id }),
  })),
  {
    route: 'POST /api/workflows/templates/:templateId/run',
    as: 'u-attorney',
    params: () => ({ templateId: WORKFLOW_TEMPLATES[0]!.id }),
    body: (s) => ({ inputs: { case_id: String(firmCase(s).id) } }),
  },
  { route: 'POST /api/workflows/runs/:runId/retry', as: 'u-attorney', params: run },
  { route: 'DELETE /api/workflows/runs/:runId', as: 'u-attorney', params: run },
  {
    route: 'POST /api/submissions',
    as: 'u-attorney',
    body: () => ({
      case_caption: 'Ortiz v. Halvorsen Builders',
      manifest: [{ name: 'Site log.pdf', size: 1200, content_type: 'application/pdf' }],
    }),
  },
  {
    route: 'POST /api/submissions/:id/files',
    as: 'u-attorney',
    params: (s) => submission(s, 'draft'),
    // A file the draft's manifest names and that is not stored yet.
    form: (s) => {
      const draft = s.submissions.find((x) => x.id === submission(s, 'draft').id)!;
      return { fields: [], file: { ...pdf, name: draft.manifest.find((f) => !f.r2_key)!.name } };
    },
  },
  { route: 'POST /api/submissions/:id/submit', as: 'u-attorney', params: (s) => submission(s, 'draft') },
  {
    route: 'POST /api/admin/submissions/:id/approve',
    as: 'u-admin',
    params: (s) => submission(s, 'submitted'),
    body: () => ({ case_id: null }),
  },
  {
    route: 'POST /api/admin/submissions/:id/reject',
    as: 'u-admin',
    params: (s) => submission(s, 'submitted'),
    body: () => ({ reason: 'The scans are unreadable' }),
    visible: 'reason',
  },
];

const address = (row: Row, s: State, long = false) => {
  const [, path] = row.route.split(' ') as [string, string];
  const params = row.params?.(s) ?? {};
  return path.replace(/:(\w+)/g, (_, name: string) => (long ? '1'.repeat(400) : String(params[name])));
};
const methodOf = (row: Row) => row.route.split(' ')[0] as InjectOptions['method'];
const json = (payload: string) => ({ headers: { 'content-type': 'application/json' }, payload });
/**
 * A list nested as deep as a body of `limit` bytes holds: past the depth a recursive walk of it
 * reaches, in a test's worker as in the server's own process.
 */
const nested = (limit: number) => {
  const depth = Math.min(100_000, Math.floor(limit / 2));
  return `${'['.repeat(depth)}${']'.repeat(depth)}`;
};
const withText = (text: string) => (row: Row, s: State) =>
  json(JSON.stringify({ ...(row.body!(s) as object), [row.visible!]: text }));

interface Shape {
  what: string;
  fits: (row: Row) => boolean;
  sent: (row: Row, s: State) => Partial<InjectOptions>;
  /** The refusal's status and what its detail says. */
  refusal: (row: Row) => [number, RegExp];
}

// JSON where a form is taken is refused by its type, elsewhere by its shape.
const notAnObject = (row: Row): [number, RegExp] =>
  row.form
    ? [415, /^The upload must be a multipart form$/]
    : [422, row.notAnObject ?? /must be (a JSON object|an object or null)$/];
const notShown = (): [number, RegExp] => [422, /./];
const everyRoute = () => true;

const SHAPES: Shape[] = [
  { what: 'a list', fits: everyRoute, sent: () => json('[1,2]'), refusal: notAnObject },
  { what: 'text', fits: everyRoute, sent: () => json('"teal"'), refusal: notAnObject },
  { what: 'a number', fits: everyRoute, sent: () => json('5'), refusal: notAnObject },
  // A route that takes no body, or may be sent none, reads null as none.
  {
    what: 'null',
    fits: (row) => !!row.body && !row.optionalBody,
    sent: () => json('null'),
    refusal: notAnObject,
  },
  {
    what: 'JSON sent as text/plain',
    fits: everyRoute,
    sent: () => ({ headers: { 'content-type': 'text/plain' }, payload: '{"color":"teal"}' }),
    refusal: () => [415, /^This type of body is not taken/],
  },
  {
    what: 'nesting as deep as its body limit holds',
    fits: everyRoute,
    sent: (row) => json(nested(API_ROUTES.get(row.route)!)),
    refusal: notAnObject,
  },
  {
    what: 'invisible-only text',
    fits: (row) => !!row.visible,
    sent: withText('\u200b\u2060\ufeff'),
    refusal: notShown,
  },
  {
    what: 'a NUL character for text',
    fits: (row) => !!row.visible,
    sent: withText('\u0000'),
    refusal: notShown,
  },
  { what: 'blanks for text', fits: (row) => !!row.visible, sent: withText(' \t\u3000'), refusal: notShown },
  {
    what: 'a form field given twice',
    fits: (row) => !!row.form,
    sent: (row, s) => {
      const { fields, file } = row.form!(s);
      return multipart([...fields, ['case_id', '6'], ['case_id', '7']], file);
    },
    refusal: () => [400, /^The form field "case_id" is given more than once$/],
  },
];

// Made as the file loads, so the control surface's routes are read from it for the table.
const backend = await testBackend({ DEVBACKEND_TEST_CONTROL: '1' });
beforeAll(async () => {
  // Each caller's session is opened before any snapshot is taken.
  for (const as of new Set(ROWS.map((row) => row.as)))
    await backend.as(as)({ method: 'GET', url: '/api/health' });
  // Something a refused key change would otherwise remove.
  await backend.as('u-admin')({
    method: 'PUT',
    url: '/api/settings/api-keys/openai',
    payload: { api_key: 'sk-own' },
  });
});
afterAll(() => backend.app.close());

const state = () => backend.ctx.store.state;
// Everything the backend keeps: the store and the sign-in sessions.
const snapshot = () => serialize([state(), backend.ctx.sessions]);

/** The write routes `install` registers ("METHOD /path"), with the most body each reads. */
async function writeRoutes(install: (app: FastifyInstance) => void): Promise<Map<string, number>> {
  const probe = Fastify({ ajv: VALIDATOR });
  const writes = new Map<string, number>();
  probe.addHook('onRoute', ({ method, url, bodyLimit }) => {
    for (const m of [method].flat())
      if (!['GET', 'HEAD', 'OPTIONS'].includes(m)) writes.set(`${m} ${url}`, bodyLimit ?? BODY_LIMITS.json);
  });
  install(probe);
  await probe.ready();
  await probe.close();
  return writes;
}

const API_ROUTES = await writeRoutes((app) => registerRoutes(app, backend.ctx));
const CONTROL_ROUTES = await writeRoutes((app) =>
  installControl(app, backend.ctx, backend.ctx.controlToken!),
);

it('tries every write route the backend serves', () => {
  expect([...API_ROUTES.keys()].sort()).toEqual(ROWS.map((r) => r.route).sort());
});

describe.each(ROWS.map((row) => [row.route, row] as const))('%s', (_route, row) => {
  const shapes = SHAPES.filter(({ fits }) => fits(row)).map((shape) => [shape.what, shape] as const);

  it.each(shapes)('refuses %s with its 4xx and a detail, and stores nothing', async (_what, shape) => {
    const before = snapshot();
    const res = await backend.as(row.as)({
      method: methodOf(row),
      url: address(row, state()),
      ...shape.sent(row, state()),
    });
    const [status, detail] = shape.refusal(row);
    expect([res.statusCode, res.json().detail]).toEqual([status, expect.stringMatching(detail)]);
    expect(snapshot().equals(before)).toBe(true);
  });

  if (row.params)
    it('refuses an id of 400 digits with a 414 and a detail, and stores nothing', async () => {
      const before = snapshot();
      const res = await backend.as(row.as)({ method: methodOf(row), url: address(row, state(), true) });
      expect(res.statusCode).toBe(414);
      expect(res.json().detail).toMatch(/too long/);
      expect(snapshot().equals(before)).toBe(true);
    });
});

describe('the test control surface', () => {
  it('is read for its write routes', () => {
    expect([...CONTROL_ROUTES.keys()]).toEqual(
      expect.arrayContaining(['POST /__control/reset', 'POST /__control/faults']),
    );
  });

  const CONTROL_SHAPES: [string, Partial<InjectOptions>, number, RegExp][] = [
    ['a list', json('[1,2]'), 422, /must be a JSON object$/],
    ['text', json('"reset"'), 422, /must be a JSON object$/],
    ['a number', json('5'), 422, /must be a JSON object$/],
    ['nesting as deep as a body holds', json(nested(BODY_LIMITS.json)), 422, /must be a JSON object$/],
    [
      'JSON sent as text/plain',
      { headers: { 'content-type': 'text/plain' }, payload: '{}' },
      415,
      /JSON body/,
    ],
  ];

  describe.each([...CONTROL_ROUTES.keys()])('%s', (route) => {
    const [method, path] = route.split(' ') as [InjectOptions['method'], string];
    it.each(CONTROL_SHAPES)(
      'refuses %s with its 4xx and a detail, and changes nothing',
      async (_what, sent, status, detail) => {
        const before = snapshot();
        const res = await backend.app.inject({
          method,
          url: path.replace(/:\w+/g, '1'),
          ...sent,
          headers: { ...sent.headers, [CONTROL_TOKEN_HEADER]: backend.ctx.controlToken! },
        });
        expect([res.statusCode, res.json().detail]).toEqual([status, expect.stringMatching(detail)]);
        expect(snapshot().equals(before)).toBe(true);
      },
    );
  });
});

describe('a refusal', () => {
  const send = (method: InjectOptions['method'], url: (s: State) => string, payload: unknown) =>
    backend.as('u-attorney')({ method, url: url(state()), ...json(JSON.stringify(payload)) });
  const notes = (s: State) => `/api/cases/${firmCase(s).id}/notes`;

  it.each<[string, InjectOptions['method'], (s: State) => string, unknown, string]>([
    ['a body that is no object', 'POST', notes, ['Call the foreman'], 'The body must be a JSON object'],
    ['a missing field', 'POST', notes, { tag: null }, 'content is required'],
    ['a field of another type', 'POST', notes, { content: 7 }, 'content must be text'],
    ['blank text', 'POST', notes, { content: '\u200b ' }, 'content must not be blank'],
    [
      'text too long',
      'POST',
      notes,
      { content: 'x'.repeat(20_001) },
      'content must be at most 20000 characters',
    ],
    [
      'a field inside a list',
      'POST',
      () => '/api/submissions',
      { manifest: [{ name: 'a.pdf', size: -1, content_type: null }] },
      'manifest[0].size must be at least 0',
    ],
    [
      'a field a change may not name',
      'PATCH',
      (s) => `/api/cases/${firmCase(s).id}`,
      { is_priority: true, case_status: 'closed' },
      'case_status is not taken here; the fields are is_priority',
    ],
    [
      'a body for a request that takes none',
      'POST',
      (s) => `/api/cases/${firmCase(s).id}/docket/refresh`,
      [1],
      'The body of this request, if any, must be a JSON object',
    ],
  ])('of %s names what is wrong', async (_what, method, url, payload, detail) => {
    const res = await send(method, url, payload);
    expect([res.statusCode, res.json()]).toEqual([422, { detail }]);
  });
});

describe('a malformed change', () => {
  const read = (as: string, url: string) =>
    backend
      .as(as)({ method: 'GET', url })
      .then((res) => res.json());

  it.each<[string, string, string, string, string, (answer: Record<string, unknown>) => unknown, unknown]>([
    [
      'leaves a stored provider key',
      'u-admin',
      'PUT /api/settings/api-keys/openai',
      '{"apikey":"sk-other"}',
      '/api/settings/api-keys',
      (a) => a.openai,
      { configured: true, source: 'user' },
    ],
    [
      'leaves the colour',
      'u-attorney',
      'PUT /api/auth/me/color',
      '{"colour":"rust"}',
      '/api/auth/me',
      (a) => a.color,
      'teal',
    ],
  ])('%s as it was', async (_what, as, route, misnamed, readBack, part, expected) => {
    const [method, url] = route.split(' ') as [InjectOptions['method'], string];
    // An object that does not name the one field the change is made of is as malformed as none.
    for (const payload of ['[1,2]', '"teal"', '5', 'null', '{}', misnamed])
      expect((await backend.as(as)({ method, url, ...json(payload) })).statusCode).toBe(422);
    expect(part(await read(as, readBack))).toEqual(expected);
  });

  it('issues no account link, so the one sent before still opens', async () => {
    const issued = await backend.as('u-admin')({
      method: 'POST',
      url: '/api/access/users/u-attorney2/account-link',
      payload: { send_email: false, purpose: 'password_reset' },
    });
    const token = new URL(issued.json().url as string).searchParams.get('token')!;
    for (const payload of ['[1,2]', '"invite"', '5', 'null', '{"purpose":"reset"}'])
      expect(
        (
          await backend.as('u-admin')({
            method: 'POST',
            url: '/api/access/users/u-attorney2/account-link',
            ...json(payload),
          })
        ).statusCode,
      ).toBe(422);
    const verify = await backend.as(null)({
      method: 'GET',
      url: `/api/auth/password/setup/verify?token=${token}`,
    });
    expect(verify.statusCode).toBe(200);
  });
});

describe('the body the client sends', () => {
  let client: TestBackend;
  const refusals: string[] = [];
  beforeAll(async () => {
    client = await testBackend({ DEVBACKEND_TEST_CONTROL: '1' }, (app) =>
      app.addHook('onError', async (_request, _reply, error) => {
        if ((error as FastifyError).validation) refusals.push(error.message);
      }),
    );
  });
  afterAll(() => client.app.close());

  it.each(ROWS.map((row) => [row.route, row] as const))('passes the schema of %s', async (_route, row) => {
    refusals.length = 0;
    const s = client.ctx.store.state;
    const form = row.form?.(s);
    const sent = form ? multipart(form.fields, form.file) : row.body ? json(JSON.stringify(row.body(s))) : {};
    const res = await client.as(row.as)({ method: methodOf(row), url: address(row, s), ...sent });
    expect(refusals).toEqual([]);
    expect(res.statusCode).toBeLessThan(form ? 300 : 500);
  });
});
