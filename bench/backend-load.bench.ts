// The local backend under load (autocannon), started on its own as `npm run backend` starts it,
// in a process of its own so its memory is its own. Per run: requests per second, the p99
// latency, the failed answers and the backend's heap in use after a garbage collection, before
// and after the run (backend-load-memory.cjs, preloaded, reads it). Runs: the cases list, and a
// mix of reads and posts (cases list, a case, a page of its thread, a post to the thread, the
// unread counts), each at 50 and 200 connections; a page of 50 messages read alone from a
// thread of 50 and from one of 12,000, by turns, three times each; and, with the test control
// surface on (whose request log is kept to its newest entries), three rounds of the cases list
// at 200 connections. BACKEND_BENCH_SECONDS sets each run's length (10 by default).
import { spawn, type ChildProcess } from 'node:child_process';
import { createServer } from 'node:net';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import autocannon, { type Request, type Result } from 'autocannon';

const SECONDS = Number(process.env.BACKEND_BENCH_SECONDS) || 10;
const THREAD_POSTS = 12_000;
const PAGE = 50;
const ATTORNEY = { email: 'dana.okoro@harrowgate.com', password: 'Velbrook-attorney-26' };

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as { port: number };
      server.close(() => resolve(port));
    });
  });
}

interface Backend {
  base: string;
  process: ChildProcess;
  stop: () => Promise<void>;
}

async function startBackend(control: boolean): Promise<Backend> {
  const [port, idpPort] = [await freePort(), await freePort()];
  const child = spawn(
    process.execPath,
    [
      '--expose-gc',
      '--require',
      './bench/backend-load-memory.cjs',
      '--import',
      'tsx',
      'devbackend/src/main.ts',
    ],
    {
      env: {
        ...process.env,
        PORT: String(port),
        IDP_PORT: String(idpPort),
        DEVBACKEND_TEST_CONTROL: control ? '1' : '0',
        DEVBACKEND_CONTROL_TOKEN_FILE: join(tmpdir(), `backend-load-${port}.token`),
      },
      stdio: ['ignore', 'pipe', 'inherit'],
    },
  );
  await new Promise<void>((resolve, reject) => {
    child.once('exit', (code) => reject(new Error(`the backend stopped (${code})`)));
    child.stdout!.on('data', (chunk: Buffer) => {
      if (chunk.toString().includes('identity-provider tenant on')) resolve();
    });
  });
  return {
    base: `http://127.0.0.1:${port}`,
    process: child,
    stop: () =>
      new Promise((resolve) => {
        child.removeAllListeners('exit');
        child.once('exit', () => resolve());
        child.kill('SIGTERM');
      }),
  };
}

/** The backend's heap in use once garbage is collected, in MB. */
function heapMb(backend: Backend): Promise<number> {
  return new Promise((resolve) => {
    const read = (chunk: Buffer) => {
      const line = /memory (\{.*\})/.exec(chunk.toString());
      if (!line) return;
      backend.process.stdout!.off('data', read);
      resolve((JSON.parse(line[1]!) as { heapUsed: number }).heapUsed / 1024 / 1024);
    };
    backend.process.stdout!.on('data', read);
    backend.process.kill('SIGUSR2');
  });
}

async function signIn(base: string): Promise<string> {
  const res = await fetch(`${base}/api/auth/login`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify(ATTORNEY),
  });
  if (!res.ok) throw new Error(`sign-in failed: ${res.status}`);
  return ((await res.json()) as { access_token: string }).access_token;
}

/** The first cases of the attorney's list. */
async function attorneysCases(base: string, token: string): Promise<number[]> {
  const res = await fetch(`${base}/api/cases?limit=3`, { headers: { authorization: `Bearer ${token}` } });
  return ((await res.json()) as { cases: { id: number }[] }).cases.map((c) => c.id);
}

const mixed = (caseId: number): Request[] => [
  { method: 'GET', path: '/api/cases' },
  { method: 'GET', path: `/api/cases/${caseId}` },
  { method: 'GET', path: `/api/cases/${caseId}/messages?limit=50` },
  {
    method: 'POST',
    path: `/api/cases/${caseId}/messages`,
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ body: 'Deposition moved to Friday; the court reporter is booked.' }),
  },
  { method: 'GET', path: '/api/messages/unread' },
];

interface Row {
  run: string;
  connections: number;
  result: Result;
  before: number;
  after: number;
}

async function load(
  backend: Backend,
  token: string,
  run: string,
  connections: number,
  requests: Request[] | undefined,
  seconds = SECONDS,
): Promise<Row> {
  const before = await heapMb(backend);
  const result = await autocannon({
    url: `${backend.base}/api/cases`,
    connections,
    duration: seconds,
    headers: { authorization: `Bearer ${token}` },
    ...(requests ? { requests } : {}),
  });
  return { run, connections, result, before, after: await heapMb(backend) };
}

const print = (rows: Row[]) => {
  console.log('| run | connections | requests/s | p99 | failed answers | heap before → after |');
  console.log('| --- | --- | --- | --- | --- | --- |');
  for (const { run, connections, result, before, after } of rows)
    console.log(
      `| ${run} | ${connections} | ${Math.round(result.requests.average).toLocaleString('en-US')} | ` +
        `${result.latency.p99} ms | ${result.non2xx + result.errors + result.timeouts} | ` +
        `${before.toFixed(1)} → ${after.toFixed(1)} MB |`,
    );
};

const load1 = () => loadavg()[0]!.toFixed(1);

async function main() {
  console.log(`load average at start: ${load1()} (${SECONDS} s per run)`);
  const rows: Row[] = [];

  const plain = await startBackend(false);
  const token = await signIn(plain.base);
  // The mixed runs post to the first case's thread; the other two threads are posted to apart.
  const [caseId, shortThread, longThread] = (await attorneysCases(plain.base, token)) as [
    number,
    number,
    number,
  ];
  for (const connections of [50, 200])
    rows.push(await load(plain, token, 'cases list', connections, undefined));
  for (const connections of [50, 200])
    rows.push(await load(plain, token, 'mixed', connections, mixed(caseId)));

  // The same page of 50 messages, read alone from a thread of 50 and from one of 12,000, by turns,
  // so the machine's load falls on both alike.
  const post = async (caseOf: number, amount: number) => {
    const posted = await autocannon({
      url: `${plain.base}/api/cases/${caseOf}/messages`,
      connections: 20,
      amount,
      method: 'POST',
      headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
      body: JSON.stringify({ body: 'A note for the file.' }),
    });
    if (posted.non2xx) throw new Error(`${posted.non2xx} posts to the thread failed`);
  };
  await post(shortThread, PAGE);
  await post(longThread, THREAD_POSTS);
  for (let turn = 0; turn < 3; turn++)
    for (const [caseOf, length] of [
      [shortThread, PAGE],
      [longThread, THREAD_POSTS],
    ] as const) {
      const page: Request[] = [{ method: 'GET', path: `/api/cases/${caseOf}/messages?limit=${PAGE}` }];
      const name = `thread page of ${PAGE}, thread of ${length.toLocaleString('en-US')} messages`;
      rows.push(await load(plain, token, name, 1, page, Math.min(SECONDS, 3)));
    }
  await plain.stop();

  const controlled = await startBackend(true);
  const controlToken = await signIn(controlled.base);
  for (const round of [1, 2, 3])
    rows.push(
      await load(controlled, controlToken, `cases list, control surface on, round ${round}`, 200, undefined),
    );
  await controlled.stop();

  print(rows);
  console.log(`load average at end: ${load1()}`);
}

await main();
