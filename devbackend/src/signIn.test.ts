import * as crypto from 'node:crypto';
import { FAILED_SIGN_INS_PER_ADDRESS, FAILED_SIGN_INS_PER_CLIENT } from './signInLimits.js';
import { hashPassword } from './store/passwords.js';
import { testBackend, type TestBackend } from './test-support.js';

vi.mock('node:crypto', async (original) => {
  const actual = await original<typeof import('node:crypto')>();
  return { ...actual, scrypt: vi.fn(actual.scrypt), scryptSync: vi.fn(actual.scryptSync) };
});

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend({ DEVBACKEND_TEST_CONTROL: '1' });
});
afterEach(async () => {
  vi.mocked(crypto.scrypt).mockClear();
  await backend.app.close();
});

const ATTORNEY = { email: 'dana.okoro@harrowgate.com', password: 'Velbrook-attorney-26' };
const signIn = (body: { email: string; password: string }, remoteAddress = '127.0.0.1') =>
  backend.app.inject({ method: 'POST', url: '/api/auth/login', payload: body, remoteAddress });

/** Gives the attorney a password chosen through a link, kept as a hash. */
async function withHashedPassword(password: string) {
  backend.ctx.store.state.users.find((u) => u.email === ATTORNEY.email)!.password =
    await hashPassword(password);
  vi.mocked(crypto.scrypt).mockClear();
}

describe('password checks', () => {
  it.each([
    ['an unknown address', { email: 'ghost@harrowgate.com', password: 'Velbrook-attorney-26' }],
    ['an account without password sign-in', { email: 'jordan.kim@gmail.com', password: 'x'.repeat(12) }],
    ['a demo password', ATTORNEY],
    ['a wrong password', { ...ATTORNEY, password: 'wrong-wrong-wrong' }],
  ])('derive one key off the request thread for %s, as for a hashed password', async (_what, body) => {
    await signIn(body);
    expect(vi.mocked(crypto.scrypt)).toHaveBeenCalledTimes(1);
    await withHashedPassword('Chosen-through-a-link');
    await signIn({ ...ATTORNEY, password: 'wrong-wrong-wrong' });
    expect(vi.mocked(crypto.scrypt)).toHaveBeenCalledTimes(1);
    expect(vi.mocked(crypto.scryptSync)).not.toHaveBeenCalled();
  });

  it('signs in with a password chosen through a link', async () => {
    await withHashedPassword('Chosen-through-a-link');
    expect((await signIn({ ...ATTORNEY, password: 'Chosen-through-a-link' })).statusCode).toBe(200);
  });
});

describe('failed sign-ins', () => {
  const failAt = (times: number, remoteAddress?: string, email = ATTORNEY.email) =>
    Promise.all(
      Array.from({ length: times }, (_, i) => signIn({ email, password: `wrong-${i}` }, remoteAddress)),
    );

  it('are limited per address, with a 429 that says when to try again, even for the right password', async () => {
    await failAt(FAILED_SIGN_INS_PER_ADDRESS);
    const refused = await signIn(ATTORNEY, '10.1.1.1');
    expect(refused.statusCode).toBe(429);
    expect(refused.json().detail).toBe('Too many failed sign-ins. Try again in 15 minutes.');
    expect(Number(refused.headers['retry-after'])).toBeGreaterThan(0);
    // Another address from the same client still signs in.
    expect((await signIn({ email: 'admin@velbrook.law', password: 'Velbrook-admin-26' })).statusCode).toBe(
      200,
    );
  });

  it('are limited per client across addresses', async () => {
    await Promise.all(
      Array.from({ length: FAILED_SIGN_INS_PER_CLIENT }, (_, i) =>
        signIn({ email: `guess-${i}@harrowgate.com`, password: 'wrong-wrong' }, '10.2.2.2'),
      ),
    );
    expect((await signIn(ATTORNEY, '10.2.2.2')).statusCode).toBe(429);
    expect((await signIn(ATTORNEY, '10.3.3.3')).statusCode).toBe(200);
  });

  it('are the only ones counted', async () => {
    for (let i = 0; i < FAILED_SIGN_INS_PER_ADDRESS + 5; i++)
      expect((await signIn(ATTORNEY)).statusCode).toBe(200);
    await failAt(FAILED_SIGN_INS_PER_ADDRESS - 1);
    expect((await signIn(ATTORNEY)).statusCode).toBe(200);
  });

  it('are counted afresh after a reset of the test control surface', async () => {
    await failAt(FAILED_SIGN_INS_PER_ADDRESS);
    expect((await signIn(ATTORNEY)).statusCode).toBe(429);
    await backend.control({ method: 'POST', url: '/__control/reset' });
    expect((await signIn(ATTORNEY)).statusCode).toBe(200);
  });
});
