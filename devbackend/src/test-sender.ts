// A client in a process of its own, for tests of what a sender sees when the backend refuses its
// body while it is still sending: in the server's own process the two would share one event loop
// and never meet a connection closed under the sender. Run as
//   node --import tsx test-sender.ts <fetch | http | http-asking-first> <url> <headers as JSON> <body file>
// it prints what it read (the status, the detail, whether it sent its body) or the error it met.
import { readFile } from 'node:fs/promises';
import { request } from 'node:http';

export type SenderClient = 'fetch' | 'http' | 'http-asking-first';

export type SenderAnswer = { status: number; detail: unknown; sent: boolean } | { error: string };

const detailOf = (text: string): unknown => {
  try {
    return (JSON.parse(text) as { detail?: unknown }).detail;
  } catch {
    return text;
  }
};

const errorOf = (error: unknown): SenderAnswer => {
  const { code, cause, message } = error as NodeJS.ErrnoException & { cause?: { code?: string } };
  return { error: cause?.code ?? code ?? message };
};

async function viaFetch(url: string, headers: Record<string, string>, body: Buffer): Promise<SenderAnswer> {
  const res = await fetch(url, { method: 'POST', headers, body: new Uint8Array(body) });
  return { status: res.status, detail: detailOf(await res.text()), sent: true };
}

function viaHttp(
  url: string,
  headers: Record<string, string>,
  body: Buffer,
  askFirst: boolean,
): Promise<SenderAnswer> {
  return new Promise((resolve) => {
    let sent = !askFirst;
    const req = request(
      url,
      {
        method: 'POST',
        headers: {
          ...headers,
          'content-length': body.length,
          ...(askFirst ? { expect: '100-continue' } : {}),
        },
      },
      (res) => {
        let text = '';
        res.setEncoding('utf8');
        res.on('data', (piece: string) => (text += piece));
        res.on('end', () => resolve({ status: res.statusCode!, detail: detailOf(text), sent }));
        res.on('error', (error) => resolve(errorOf(error)));
      },
    );
    req.on('error', (error) => resolve(errorOf(error)));
    if (!askFirst) req.end(body);
    else
      req.on('continue', () => {
        sent = true;
        req.end(body);
      });
  });
}

const [client, url, headers, bodyFile] = process.argv.slice(2) as [SenderClient, string, string, string];
const body = await readFile(bodyFile);
const parsed = JSON.parse(headers) as Record<string, string>;
const answer = await (
  client === 'fetch'
    ? viaFetch(url, parsed, body)
    : viaHttp(url, parsed, body, client === 'http-asking-first')
).catch(errorOf);
process.stdout.write(JSON.stringify(answer));
