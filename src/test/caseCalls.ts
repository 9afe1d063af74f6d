// The checks every case-scoped backend call passes, over a table of calls.
import { stubFetch, textAnswer } from './fetchStub';

/** Name, call, method, path, failure text, and whether the failure carries the status. */
export type CaseCall = [string, () => Promise<unknown>, string, string, string, boolean];

/** `forget` drops whatever a call keeps between two asks (a cached answer, say). */
export function itSendsAndRaises(calls: CaseCall[], forget: () => void = () => {}) {
  it.each(calls)('%s sends %s %s', async (_name, call, method, path) => {
    const stub = stubFetch(async () => textAnswer(200, {}));
    await call();
    const { url, init } = stub.sent();
    expect(url).toBe(path);
    expect((init.method ?? 'GET').toUpperCase()).toBe(method);
    if (init.body !== undefined) expect(init.headers).toEqual({ 'Content-Type': 'application/json' });
  });

  it.each(calls)('%s raises the detail, else its own text', async (_name, call, _m, _p, text, withStatus) => {
    stubFetch(async () => textAnswer(500, 'not json'));
    const plain = (await call().catch((e: unknown) => e)) as Error & { status?: number };
    expect(plain.message).toBe(`${text}: 500`);
    expect(plain.status).toBe(withStatus ? 500 : undefined);

    forget();
    stubFetch(async () => textAnswer(409, { detail: [{ loc: ['value'], msg: 'bad date' }] }));
    const detailed = (await call().catch((e: unknown) => e)) as Error & { status?: number };
    expect(detailed.message).toBe('[{"loc":["value"],"msg":"bad date"}]');
    expect(detailed.status).toBe(withStatus ? 409 : undefined);
  });
}
