import { execFile } from 'node:child_process';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { connect, type AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { MAX_NOTES_PER_CASE } from './routes/cases.js';
import { MAX_MESSAGES_PER_CASE } from './routes/thread.js';
import { canSeeCase } from './store/access.js';
import { addThreadEntry } from './store/threadIndex.js';
import type { NoteRow, ThreadEntryRow } from './store/types.js';
import { multipart, testBackend, type TestBackend } from './test-support.js';
import type { SenderAnswer, SenderClient } from './test-sender.js';

const run = promisify(execFile);
const SENDER = fileURLToPath(new URL('./test-sender.ts', import.meta.url));

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend();
});
afterEach(() => backend.app.close());

const state = () => backend.ctx.store.state;
const attorneysCase = () => {
  const u = state().users.find((row) => row.id === 'u-attorney')!;
  return state().cases.find((c) => canSeeCase(state(), u, c))!;
};
const send = (method: 'POST' | 'PUT', url: string, payload: unknown) =>
  backend.as('u-attorney')({
    method,
    url,
    headers: { 'content-type': 'application/json' },
    payload: JSON.stringify(payload),
  });
const pad = (kib: number) => 'x'.repeat(kib * 1024);

describe('request body limits', () => {
  it.each<[string, 'POST' | 'PUT', (caseId: number) => string, (filler: string) => unknown, number]>([
    ['an answer stream', 'POST', () => '/api/chat/stream', (f) => ({ query: f }), 32],
    ['a telemetry batch', 'POST', () => '/api/telemetry/perf', (f) => ({ events: [{ name: f }] }), 64],
    ['a note', 'POST', (id) => `/api/cases/${id}/notes`, (f) => ({ content: f }), 128],
    ['a message', 'POST', (id) => `/api/cases/${id}/messages`, (f) => ({ body: f }), 64],
    ['another JSON write', 'PUT', (id) => `/api/cases/${id}/fields`, (f) => ({ field: f }), 256],
  ])('answers %s over its limit with 413 and a detail', async (_what, method, url, body, kib) => {
    const c = attorneysCase();
    const before = [state().notes.length, state().thread.length];
    const res = await send(method, url(c.id), body(pad(kib)));
    expect(res.statusCode).toBe(413);
    expect(res.json().detail).toBe(`The request body is too large: this request takes at most ${kib} KB.`);
    expect([state().notes.length, state().thread.length]).toEqual(before);
  });

  it('leaves room for the longest note and message, however their text is escaped', async () => {
    const c = attorneysCase();
    // A quote and a control character take two and six bytes in JSON.
    const note = await send('POST', `/api/cases/${c.id}/notes`, { content: `x${'\u0001'.repeat(19_999)}` });
    expect(note.statusCode).toBe(201);
    const message = await send('POST', `/api/cases/${c.id}/messages`, { body: `x${'\u0001'.repeat(9_999)}` });
    expect(message.statusCode).toBe(201);
  });
});

describe('count caps', () => {
  it('refuses a note once the case holds the most it may', async () => {
    const c = attorneysCase();
    const held = state().notes.filter((n) => n.case_id === c.id).length;
    const template = state().notes[0]!;
    for (let i = held; i < MAX_NOTES_PER_CASE; i++)
      state().notes.push({ ...template, id: 1_000_000 + i, case_id: c.id } as NoteRow);
    const res = await send('POST', `/api/cases/${c.id}/notes`, { content: 'One more' });
    expect(res.statusCode).toBe(409);
    expect(res.json().detail).toBe(`A case holds at most ${MAX_NOTES_PER_CASE} notes`);
  });

  it('refuses a message once the case thread holds the most it may', async () => {
    const c = attorneysCase();
    const post = (body: string) => send('POST', `/api/cases/${c.id}/messages`, { body });
    expect((await post('First')).statusCode).toBe(201);
    const template = state().thread.find((e) => e.kind === 'message' && e.case_id === c.id)!;
    const held = state().thread.filter((e) => e.kind === 'message' && e.case_id === c.id).length;
    for (let i = held; i < MAX_MESSAGES_PER_CASE; i++)
      addThreadEntry(state(), { ...template, id: 10_000_000 + i, client_key: null } as ThreadEntryRow);
    const res = await post('One more');
    expect(res.statusCode).toBe(409);
    expect(res.json().detail).toBe(`A case thread holds at most ${MAX_MESSAGES_PER_CASE} messages`);
  });
});

describe('a body over its limit, sent over a connection', () => {
  let port: number;
  beforeEach(async () => {
    await backend.app.listen({ host: '127.0.0.1', port: 0 });
    port = (backend.app.server.address() as AddressInfo).port;
  });

  interface Exchange {
    /** The statuses answered, in order (an interim 100 among them). */
    statuses: number[];
    detail: unknown;
    /** How much of the body went out, and whether writing it failed. */
    sent: number;
    writeError: string | null;
  }

  /**
   * A telemetry post of `bytes` over a socket of its own, as a client that writes its whole body
   * (after the go-ahead, when it asks for one) whatever comes back meanwhile.
   */
  const post = (bytes: number, { askFirst = false, body = Buffer.alloc(bytes, 0x20) } = {}) =>
    new Promise<Exchange>((resolve) => {
      const exchange: Exchange = { statuses: [], detail: null, sent: 0, writeError: null };
      const socket = connect(port, '127.0.0.1');
      socket.write(
        `POST /api/telemetry/perf HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n` +
          `Content-Length: ${body.length}\r\n${askFirst ? 'Expect: 100-continue\r\n' : ''}\r\n`,
      );
      let writing: Promise<void> = Promise.resolve();
      const send = () => {
        writing = new Promise<void>((done) => {
          let offset = 0;
          const more = () => {
            while (offset < body.length) {
              const piece = body.subarray(offset, offset + 64 * 1024);
              offset += piece.length;
              exchange.sent = offset;
              if (!socket.write(piece)) return void socket.once('drain', more);
            }
            done();
          };
          socket.once('close', () => done());
          more();
        });
      };
      socket.on(
        'error',
        (error: NodeJS.ErrnoException) => (exchange.writeError = error.code ?? error.message),
      );
      let received = '';
      socket.on('data', (data: Buffer) => {
        received += data.toString('latin1');
        for (;;) {
          const head = received.indexOf('\r\n\r\n');
          if (head < 0) return;
          const status = Number(/^HTTP\/1\.1 (\d{3})/.exec(received)![1]);
          const length = Number(/\r\ncontent-length: (\d+)/i.exec(received.slice(0, head))?.[1] ?? 0);
          if (received.length < head + 4 + length) return;
          exchange.statuses.push(status);
          if (status === 100) {
            received = received.slice(head + 4);
            send();
            continue;
          }
          exchange.detail = (
            JSON.parse(received.slice(head + 4, head + 4 + length)) as { detail?: unknown }
          ).detail;
          void writing.then(() => {
            socket.destroy();
            resolve(exchange);
          });
          return;
        }
      });
      if (!askFirst) send();
    });

  const MB = 1024 * 1024;
  const tooLarge = 'The request body is too large: this request takes at most 64 KB.';

  it('answers a sender that is still sending with the 413, reading the rest of what it sends', async () => {
    expect(await post(20 * MB)).toEqual({
      statuses: [413],
      detail: tooLarge,
      sent: 20 * MB,
      writeError: null,
    });
  });

  it('answers a sender that asks before sending with the 413 at once, so it sends nothing', async () => {
    expect(await post(20 * MB, { askFirst: true })).toEqual({
      statuses: [413],
      detail: tooLarge,
      sent: 0,
      writeError: null,
    });
  });

  it('tells a sender that asks before sending to go on when its body is within the limit', async () => {
    const event = { name: 'route.paint', duration_ms: 1, path: '/', metadata: {} };
    const body = Buffer.from(JSON.stringify({ events: [event] }));
    expect(await post(body.length, { askFirst: true, body })).toEqual({
      statuses: [100, 202],
      detail: undefined,
      sent: body.length,
      writeError: null,
    });
  });
});

describe('a client still sending a body over its limit', () => {
  const MB = 1024 * 1024;
  let base: string;
  let token: string;
  let folder: string;
  // A small file limit, so an upload over it stays small too.
  let small: TestBackend;
  beforeAll(async () => {
    small = await testBackend({ DEVBACKEND_UPLOAD_LIMIT_MB: '1' });
    await small.app.listen({ host: '127.0.0.1', port: 0 });
    base = `http://127.0.0.1:${(small.app.server.address() as AddressInfo).port}`;
    token = await small.tokenFor('u-attorney');
    folder = await mkdtemp(join(tmpdir(), 'velbrook-bodies-'));
  });
  afterAll(async () => {
    await small.app.close();
    await rm(folder, { recursive: true, force: true });
  });

  /** Sends the body from a process of its own, as another program on the machine would. */
  async function send(client: SenderClient, path: string, type: string, body: Buffer): Promise<SenderAnswer> {
    const file = join(folder, `${client}.body`);
    await writeFile(file, body);
    const headers = JSON.stringify({ authorization: `Bearer ${token}`, 'content-type': type });
    const { stdout } = await run(process.execPath, [
      '--import',
      'tsx',
      SENDER,
      client,
      `${base}${path}`,
      headers,
      file,
    ]);
    return JSON.parse(stdout) as SenderAnswer;
  }

  const attorneysCaseId = () => {
    const s = small.ctx.store.state;
    const u = s.users.find((row) => row.id === 'u-attorney')!;
    return s.cases.find((c) => canSeeCase(s, u, c))!.id;
  };
  const stored = () => {
    const s = small.ctx.store.state;
    return [s.notes.length, s.thread.length, s.documents.length];
  };
  const json = (bytes: number) => ['application/json', Buffer.alloc(bytes, 0x20)] as const;
  const upload = (bytes: number) => {
    const form = multipart(
      { case_id: String(attorneysCaseId()), source: 'Manual_Upload', mode: 'stage' },
      { name: 'Site log.pdf', bytes: Buffer.concat([Buffer.from('%PDF-1.4\n'), Buffer.alloc(bytes)]) },
    );
    return [form.headers['content-type']!, form.payload] as const;
  };

  // Bodies too large to wait in the connection's buffers, so each is still being sent when refused.
  const BODIES: [string, () => string, () => readonly [string, Buffer], string, boolean][] = [
    [
      'a note of 10 MB',
      () => `/api/cases/${attorneysCaseId()}/notes`,
      () => json(10 * MB),
      'The request body is too large: this request takes at most 128 KB.',
      false,
    ],
    [
      'a message of 16 MB',
      () => `/api/cases/${attorneysCaseId()}/messages`,
      () => json(16 * MB),
      'The request body is too large: this request takes at most 64 KB.',
      false,
    ],
    [
      'a telemetry batch of 16 MB',
      () => '/api/telemetry/perf',
      () => json(16 * MB),
      'The request body is too large: this request takes at most 64 KB.',
      false,
    ],
    // A form's length tells nothing of its file's, so its sender is told to go on.
    [
      'an upload of 16 MB over a file limit of 1 MB',
      () => '/api/pipeline/upload',
      () => upload(16 * MB),
      'File is too large: the limit is 1 MB.',
      true,
    ],
  ];

  describe.each<[string, SenderClient]>([
    ["Node's fetch", 'fetch'],
    ["Node's http", 'http'],
    ["Node's http asking first (Expect: 100-continue)", 'http-asking-first'],
  ])('through %s', (_client, client) => {
    it.each(BODIES)('reads the 413 of %s, and nothing is stored', async (_what, path, body, detail, form) => {
      const before = stored();
      const [type, bytes] = body();
      const sent = client !== 'http-asking-first' || form;
      expect(await send(client, path(), type, bytes)).toEqual({ status: 413, detail, sent });
      expect(stored()).toEqual(before);
    });
  });
});
