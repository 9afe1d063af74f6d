import { API_BASE, apiErrorStatus } from '../../lib/api';
import { perfMark } from '../../lib/telemetry';
import {
  approveIntakeHold,
  dismissQueuedDocument,
  fileExtension,
  fileSizeMb,
  getCaseFailures,
  getCaseIntegrity,
  getCaseIntegrityBreakdown,
  getCasePipelineStatus,
  getCleanupPreview,
  getDocumentTrace,
  getIntakeRun,
  getNewSinceBriefing,
  getRecoveryPreview,
  previewIntakeFolder,
  processStagedForCase,
  reassignIntakeHold,
  rejectIntakeHold,
  retryCaseFailed,
  retryQueuedDocument,
  reviewDocument,
  startCaseBrief,
  startCaseExtract,
  startIntakeRun,
  startPortfolioRecovery,
  startReviewCleanup,
  uploadDocumentInline,
  uploadDocumentStaged,
  uploadDocumentWithProgress,
  UploadError,
} from './api';
import { humanizeError } from './model';

vi.mock('../../lib/telemetry', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../lib/telemetry')>()),
  perfNow: () => 0,
  perfMark: vi.fn(() => null),
}));

const fetchMock = vi.fn<typeof fetch>();

function answerWith(status: number, body?: unknown) {
  const text = body === undefined ? '' : typeof body === 'string' ? body : JSON.stringify(body);
  fetchMock.mockImplementation(async () => new Response(text, { status }));
}

function sent(n = 0): { url: string; init: RequestInit } {
  const [input, init] = fetchMock.mock.calls[n]!;
  return { url: String(input).slice(API_BASE.length), init: init ?? {} };
}

function marks() {
  return vi.mocked(perfMark).mock.calls.map(([name, , metadata, options]) => ({ name, metadata, options }));
}

beforeEach(() => {
  fetchMock.mockReset();
  vi.mocked(perfMark).mockClear();
  vi.stubGlobal('fetch', fetchMock);
});
afterEach(() => vi.unstubAllGlobals());

const pdf = () =>
  new File([new Uint8Array(1536 * 1024)], 'Bill of Particulars.PDF', { type: 'application/pdf' });

type Call = () => Promise<unknown>;
const calls: [string, Call, string, string, string][] = [
  // name, call, method, path, error text
  [
    'uploadDocumentInline',
    () => uploadDocumentInline(pdf(), 4),
    'POST',
    '/api/pipeline/upload',
    'Upload error',
  ],
  [
    'uploadDocumentStaged',
    () => uploadDocumentStaged(pdf(), 4),
    'POST',
    '/api/pipeline/upload',
    'Stage error',
  ],
  [
    'processStagedForCase',
    () => processStagedForCase(4),
    'POST',
    '/api/pipeline/queue/process-staged?case_id=4',
    'Process staged error',
  ],
  ['retryQueuedDocument', () => retryQueuedDocument(9), 'POST', '/api/pipeline/queue/9/retry', 'Retry error'],
  [
    'retryCaseFailed',
    () => retryCaseFailed(4),
    'POST',
    '/api/pipeline/case/4/retry-failed',
    'Retry-all error',
  ],
  [
    'dismissQueuedDocument',
    () => dismissQueuedDocument(9),
    'POST',
    '/api/pipeline/queue/9/dismiss',
    'Dismiss error',
  ],
  ['getDocumentTrace', () => getDocumentTrace(9), 'GET', '/api/pipeline/trace/9', 'Trace error'],
  ['reviewDocument', () => reviewDocument(9, true), 'PATCH', '/api/pipeline/review/9', 'Review error'],
  ['startCaseExtract', () => startCaseExtract(4), 'POST', '/api/pipeline/case/4/extract', 'Extract error'],
  ['startCaseBrief', () => startCaseBrief(4), 'POST', '/api/pipeline/case/4/brief', 'Brief error'],
  [
    'getCasePipelineStatus',
    () => getCasePipelineStatus(4),
    'GET',
    '/api/pipeline/case/4/status',
    'Status error',
  ],
  [
    'getNewSinceBriefing',
    () => getNewSinceBriefing(4),
    'GET',
    '/api/cases/4/new-since-briefing',
    'New-since-briefing error',
  ],
  [
    'approveIntakeHold',
    () => approveIntakeHold(2),
    'POST',
    '/api/pipeline/staging/2/approve',
    'Approve error',
  ],
  [
    'reassignIntakeHold',
    () => reassignIntakeHold(2, 4),
    'POST',
    '/api/pipeline/staging/2/reassign',
    'Reassign error',
  ],
  ['rejectIntakeHold', () => rejectIntakeHold(2), 'POST', '/api/pipeline/staging/2/reject', 'Reject error'],
  [
    'getRecoveryPreview',
    () => getRecoveryPreview(),
    'GET',
    '/api/pipeline/portfolio/retry-preview',
    'Recovery preview error',
  ],
  [
    'startPortfolioRecovery',
    () => startPortfolioRecovery(),
    'POST',
    '/api/pipeline/portfolio/retry-failed',
    'Recovery start error',
  ],
  [
    'getCleanupPreview',
    () => getCleanupPreview(),
    'GET',
    '/api/pipeline/review-queue/cleanup-preview',
    'Cleanup preview error',
  ],
  [
    'startReviewCleanup',
    () => startReviewCleanup(),
    'POST',
    '/api/pipeline/review-queue/cleanup',
    'Cleanup start error',
  ],
  [
    'previewIntakeFolder',
    () => previewIntakeFolder({ folderRef: 'abc' }),
    'POST',
    '/api/pipeline/intake/manifest',
    'Manifest error',
  ],
  [
    'startIntakeRun',
    () => startIntakeRun({ folderRef: 'abc' }),
    'POST',
    '/api/pipeline/intake/run',
    'Run error',
  ],
  ['getIntakeRun', () => getIntakeRun('wf-1'), 'GET', '/api/pipeline/intake/run/wf-1', 'Run status error'],
  ['getCaseIntegrity', () => getCaseIntegrity(4), 'GET', '/api/pipeline/case/4/integrity', 'Integrity error'],
  ['getCaseFailures', () => getCaseFailures(4), 'GET', '/api/pipeline/case/4/failures', 'Failures error'],
];

describe('pipeline calls', () => {
  it.each(calls)('%s sends %s %s with the platform’s default credentials', async (_n, call, method, path) => {
    answerWith(200, {});
    await call();
    expect(fetchMock).toHaveBeenCalledTimes(1);
    expect(sent().url).toBe(path);
    expect((sent().init.method ?? 'GET').toUpperCase()).toBe(method);
    expect(sent().init.credentials).toBeUndefined();
  });

  it.each(calls)(
    '%s raises the detail, else its own text, and never attaches a status',
    async (_n, call, _m, _p, text) => {
      answerWith(502, '<html>Bad gateway</html>');
      const plain = (await call().catch((e: unknown) => e)) as Error & { status?: unknown };
      expect(plain.message).toBe(`${text}: 502`);
      expect(plain.status).toBeUndefined();
      expect(humanizeError(plain.message).summary).toBe(
        'The server is temporarily unreachable. Try again in a moment.',
      );

      answerWith(422, { detail: { field: 'case_id', problem: 'missing' } });
      await expect(call()).rejects.toThrow('{"field":"case_id","problem":"missing"}');
    },
  );

  it.each([
    ['processStagedForCase', () => processStagedForCase('4&case_id=5')],
    ['retryQueuedDocument', () => retryQueuedDocument('9/../../admin')],
    ['getDocumentTrace', () => getDocumentTrace(1.5)],
    ['reassignIntakeHold', () => reassignIntakeHold(2, '04')],
    ['getNewSinceBriefing', () => getNewSinceBriefing(-1)],
  ])('%s refuses an id that names no record, without a request', async (_n, call) => {
    await expect(call()).rejects.toThrow(/error: 404$/);
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it('percent-encodes workflow ids in the status query and the run path', async () => {
    answerWith(200, {});
    await getCasePipelineStatus(4, 'intel/4?x=1');
    await getCasePipelineStatus(4, '');
    await getIntakeRun('intake/run#2');
    expect(sent(0).url).toBe('/api/pipeline/case/4/status?workflow_id=intel%2F4%3Fx%3D1');
    expect(sent(1).url).toBe('/api/pipeline/case/4/status');
    expect(sent(2).url).toBe('/api/pipeline/intake/run/intake%2Frun%232');
  });

  it.each([
    ['POST without a body', () => retryQueuedDocument(9), undefined],
    ['the clean-up start', () => startReviewCleanup(), { 'Content-Type': 'application/json' }],
    [
      'a JSON body',
      () => reviewDocument(9, false, { document_type: 'answer' }),
      { 'Content-Type': 'application/json' },
    ],
  ])('content type of %s', async (_what, call, headers) => {
    answerWith(200, {});
    await call();
    expect(sent().init.headers).toEqual(headers);
  });

  it.each([
    [() => reviewDocument(9, true), { approved: true, corrections: null }],
    [() => reassignIntakeHold(2, '4'), { case_id: 4 }],
    [() => startPortfolioRecovery(), { include_empty_ocr: true }],
    [() => startPortfolioRecovery({ includeEmptyOcr: false }), { include_empty_ocr: false }],
    [
      () => previewIntakeFolder({ folderRef: 'f1', caseId: 4, marginMultiplier: 2.5 }),
      { source: 'google_drive', folder_ref: 'f1', case_id: 4, margin_multiplier: 2.5 },
    ],
    [
      () => startIntakeRun({ folderRef: 'f1', claimantName: 'Luis Ortega' }),
      {
        source: 'google_drive',
        folder_ref: 'f1',
        claimant_name: 'Luis Ortega',
        case_id: null,
        with_briefing: false,
        model: null,
      },
    ],
  ])('body %#', async (call, body) => {
    answerWith(200, {});
    await call();
    expect(JSON.parse(String(sent().init.body))).toEqual(body);
  });

  it.each([
    ['inline', () => uploadDocumentInline(pdf(), 4), null],
    ['staged', () => uploadDocumentStaged(pdf(), 4, 'NYSCEF'), 'stage'],
  ])('the %s upload sends a multipart form', async (_what, call, mode) => {
    answerWith(200, { status: 'complete' });
    await call();
    const form = sent().init.body as FormData;
    expect(form).toBeInstanceOf(FormData);
    expect(form.get('case_id')).toBe('4');
    expect((form.get('file') as File).name).toBe('Bill of Particulars.PDF');
    expect(form.get('source')).toBe(mode ? 'NYSCEF' : 'Manual_Upload');
    expect(form.get('mode')).toBe(mode);
    expect(sent().init.headers).toBeUndefined();
  });
});

describe('pipeline telemetry', () => {
  it('a write reports once answered, whatever its status', async () => {
    answerWith(500, {});
    await expect(retryQueuedDocument(9)).rejects.toThrow('Retry error: 500');
    expect(marks()).toEqual([
      {
        name: 'pipeline.retry_document',
        metadata: { document_id: 9, status: 500 },
        options: { always: true },
      },
    ]);
  });

  it('a write that gets no answer reports nothing and passes the network error on', async () => {
    fetchMock.mockRejectedValue(new TypeError('Failed to fetch'));
    await expect(startCaseExtract(4)).rejects.toThrow('Failed to fetch');
    expect(perfMark).not.toHaveBeenCalled();
  });

  it.each([
    [200, { status: 'complete' }, 1000],
    [404, { detail: 'Document not found' }, 0],
  ])('a trace answered %i reports with threshold %i', async (status, body, thresholdMs) => {
    answerWith(status, body);
    await getDocumentTrace(9).catch(() => undefined);
    expect(marks()).toEqual([
      { name: 'pipeline.trace', metadata: { document_id: 9, status }, options: { thresholdMs } },
    ]);
  });

  it('a trace asked with its status raises the same message with the HTTP status attached', async () => {
    answerWith(404, { detail: 'Document not found' });
    const failure = (await getDocumentTrace(9, { withStatus: true }).catch((e: unknown) => e)) as Error;
    expect(failure.message).toBe('Document not found');
    expect(apiErrorStatus(failure)).toBe(404);
  });

  it('a read without an answer reports "error" at once', async () => {
    fetchMock.mockRejectedValue(new TypeError('Load failed'));
    await expect(getCaseFailures(4)).rejects.toThrow('Load failed');
    expect(marks()).toEqual([
      {
        name: 'pipeline.case_failures',
        metadata: { case_id: 4, status: 'error' },
        options: { thresholdMs: 0 },
      },
    ]);
  });

  it('an upload reports its extension and size', async () => {
    answerWith(200, { status: 'complete' });
    await uploadDocumentInline(pdf(), 4);
    expect(marks()[0]).toEqual({
      name: 'document.upload.inline',
      metadata: { case_id: 4, ext: '.pdf', size_mb: 1.5, status: 200 },
      options: { always: true },
    });
  });
});

describe('getCaseIntegrityBreakdown', () => {
  it.each([
    ['a failure', () => answerWith(500, { detail: 'x' })],
    ['no answer', () => fetchMock.mockRejectedValue(new TypeError('Failed to fetch'))],
    ['a body that is not JSON', () => answerWith(200, 'nope')],
  ])('gives null for %s', async (_what, arrange) => {
    arrange();
    await expect(getCaseIntegrityBreakdown(4)).resolves.toBeNull();
  });

  it('gives the answer otherwise', async () => {
    answerWith(200, { recovery: { retryable: 2 } });
    await expect(getCaseIntegrityBreakdown(4)).resolves.toEqual({ recovery: { retryable: 2 } });
  });
});

describe('file telemetry values', () => {
  it.each<[{ name?: string; size?: number }, string, number]>([
    [{ name: 'Scan.PDF', size: 1.5 * 1024 * 1024 }, '.pdf', 1.5],
    [{ name: 'archive.tar.GZ', size: 1234567 }, '.gz', 1.18],
    [{ name: 'README', size: 0 }, '', 0],
    [{}, '', 0],
  ])('%j → %j, %j', (file, ext, size) => {
    expect(fileExtension(file)).toBe(ext);
    expect(fileSizeMb(file)).toBe(size);
  });
});

// A stand-in for the platform's progress-reporting request, driven by the test.
class FakeXhr {
  static last: FakeXhr;
  readonly upload = {
    onprogress: null as ((e: { lengthComputable: boolean; loaded: number; total: number }) => void) | null,
    onload: null as (() => void) | null,
  };
  onload: (() => void) | null = null;
  onerror: (() => void) | null = null;
  ontimeout: (() => void) | null = null;
  onabort: (() => void) | null = null;
  withCredentials = false;
  timeout = 0;
  status = 0;
  responseText = '';
  method = '';
  url = '';
  headers: Record<string, string> = {};
  body: FormData | null = null;
  constructor() {
    FakeXhr.last = this;
  }
  open(method: string, url: string) {
    this.method = method;
    this.url = url;
  }
  setRequestHeader(name: string, value: string) {
    this.headers[name] = value;
  }
  send(body: FormData) {
    this.body = body;
  }
  progress(loaded: number, total: number, lengthComputable = true) {
    this.upload.onprogress?.({ lengthComputable, loaded, total });
  }
  answer(status: number, text: string) {
    this.status = status;
    this.responseText = text;
    this.onload?.();
  }
}

describe('uploadDocumentWithProgress', () => {
  beforeEach(() => vi.stubGlobal('XMLHttpRequest', FakeXhr));

  async function start(
    options: Parameters<typeof uploadDocumentWithProgress>[2] = {},
    token: string | null = 'tok',
  ) {
    const promise = uploadDocumentWithProgress(pdf(), 4, options, async () => token);
    await expect.poll(() => FakeXhr.last?.body).toBeTruthy();
    return { xhr: FakeXhr.last, promise: promise.catch((e: unknown) => e as UploadError) };
  }

  beforeEach(() => {
    FakeXhr.last = undefined as unknown as FakeXhr;
  });

  it('sends the form with the bearer token, credentials and a ten-minute time-out', async () => {
    const { xhr, promise } = await start({ mode: 'process', source: 'Google_Drive', allowOverwrite: true });
    expect(xhr.method).toBe('POST');
    expect(xhr.url).toBe(`${API_BASE}/api/pipeline/upload`);
    expect(xhr.headers).toEqual({ Authorization: 'Bearer tok' });
    expect(xhr.withCredentials).toBe(true);
    expect(xhr.timeout).toBe(600_000);
    expect([...xhr.body!.keys()]).toEqual(['file', 'case_id', 'source', 'mode', 'allow_overwrite']);
    expect(xhr.body!.get('allow_overwrite')).toBe('true');
    xhr.answer(200, JSON.stringify({ status: 'processing', document_id: 77 }));
    await expect(promise).resolves.toEqual({ status: 'processing', document_id: 77 });
    expect(marks()).toEqual([
      {
        name: 'document.upload.accepted',
        metadata: {
          case_id: 4,
          mode: 'process',
          status: 200,
          ext: '.pdf',
          size_mb: 1.5,
          document_id: 77,
          upload_status: 'processing',
        },
        options: { always: true },
      },
    ]);
  });

  it('leaves out an empty mode and a false overwrite, and goes without a token when there is none', async () => {
    const { xhr } = await start({ mode: '' }, null);
    expect([...xhr.body!.keys()]).toEqual(['file', 'case_id', 'source']);
    expect(xhr.headers).toEqual({});
  });

  it('reports whole percentages of known totals only', async () => {
    const onProgress = vi.fn();
    const { xhr } = await start({ onProgress });
    xhr.progress(1, 3);
    xhr.progress(5, 0, false);
    xhr.progress(2, 3);
    expect(onProgress.mock.calls).toEqual([[33], [67]]);
  });

  it.each([
    [{ detail: 'Case is closed' }, 409, 'Case is closed'],
    [{ status: 'failed' }, 500, 'Upload error: 500'],
  ])(
    'a refusal %j raises its detail, else its own text, without uploadComplete',
    async (body, status, message) => {
      const { xhr, promise } = await start();
      xhr.progress(100, 100);
      xhr.answer(status, JSON.stringify(body));
      const error = await promise;
      expect(error).toBeInstanceOf(UploadError);
      expect(error).toMatchObject({ message, uploadComplete: undefined });
    },
  );

  it('names the duplicate on file in its report', async () => {
    const { xhr, promise } = await start();
    xhr.answer(200, JSON.stringify({ status: 'skipped', existing_document_id: 12 }));
    await promise;
    expect(marks()[0]!.metadata).toMatchObject({ document_id: 12, upload_status: 'skipped' });
  });

  it.each([
    ['an error page after a complete send', 502, true, false],
    ['an error page part-way', 502, false, false],
    ['an unreadable success after a complete send', 201, true, true],
    ['an unreadable success part-way', 201, false, false],
  ])('%s raises "Upload error" with uploadComplete %s', async (_what, status, complete, flag) => {
    const { xhr, promise } = await start();
    if (complete) xhr.upload.onload?.();
    xhr.answer(status, '<html>not JSON</html>');
    await expect(promise).resolves.toMatchObject({
      message: `Upload error: ${status}`,
      uploadComplete: flag,
    });
    expect(marks()[0]).toEqual({
      name: 'document.upload.accepted',
      metadata: { case_id: 4, mode: 'process', status, parse_error: true },
      options: { always: true },
    });
  });

  it.each([
    ['onerror', true, 'network_error', 'The file finished uploading but the server never confirmed it.'],
    ['onerror', false, 'network_error', 'Network error — the connection dropped during upload.'],
    [
      'ontimeout',
      true,
      'timeout',
      'The file finished uploading but the server is taking too long to confirm it.',
    ],
    ['ontimeout', false, 'timeout', 'The upload timed out before it could finish.'],
    ['onabort', true, 'aborted', 'Upload cancelled'],
    ['onabort', false, 'aborted', 'Upload cancelled'],
  ] as const)('%s after a complete send (%s) reports %s', async (handler, complete, kind, message) => {
    const { xhr, promise } = await start();
    xhr.progress(complete ? 100 : 40, 100);
    xhr[handler]?.();
    await expect(promise).resolves.toMatchObject({ message, uploadComplete: complete });
    expect(marks()[0]).toEqual({
      name: 'document.upload.accepted',
      metadata: { case_id: 4, mode: 'process', status: kind, upload_finished: complete },
      options: { always: true },
    });
  });

  it('refuses an id that names no case before asking for a token', async () => {
    const getToken = vi.fn(async () => 'tok');
    await expect(uploadDocumentWithProgress(pdf(), '4;drop', {}, getToken)).rejects.toThrow(
      'Upload error: 404',
    );
    expect(getToken).not.toHaveBeenCalled();
  });
});
