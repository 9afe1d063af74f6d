import { testBackend, type TestBackend } from '../test-support.js';

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend();
});
afterEach(() => backend.app.close());

const users = () => backend.ctx.store.state.users;
const tokenOf = (url: string) => new URL(url).searchParams.get('token')!;

describe('access calls', () => {
  it.each([
    ['GET', '/api/access/firms', undefined],
    ['POST', '/api/access/firms', { name: 'Ostrander LLP' }],
    ['GET', '/api/access/users', undefined],
    ['POST', '/api/auth/users', { email: 'new@harrowgate.com', role: 'viewer' }],
    ['PATCH', '/api/access/users/u-viewer', { role: 'attorney' }],
    ['POST', '/api/access/users/u-viewer/account-link', {}],
    ['PATCH', '/api/access/users/u-viewer/password', { password: null }],
    ['DELETE', '/api/access/users/u-viewer', undefined],
    ['GET', '/api/access/users/u-viewer/cases', undefined],
    ['PUT', '/api/access/users/u-viewer/cases', { case_ids: [] }],
    ['GET', '/api/access/firms/1/cases', undefined],
    ['PUT', '/api/access/firms/1/cases', { case_ids: [] }],
  ] as const)('%s %s is for administrators only', async (method, url, payload) => {
    for (const [who, status] of [
      [null, 401],
      ['u-attorney', 403],
      ['u-viewer', 403],
      ['u-cfo', 403],
      ['u-paralegal', 403],
    ] as const) {
      const res = await backend.as(who)({ method, url, ...(payload ? { payload } : {}) });
      expect([who, res.statusCode]).toEqual([who, status]);
    }
    expect(users().find((u) => u.id === 'u-viewer')).toMatchObject({ role: 'viewer', is_active: true });
  });

  it('lists firms with their member and case counts', async () => {
    const firms = (await backend.as('u-admin')({ method: 'GET', url: '/api/access/firms' })).json();
    const state = backend.ctx.store.state;
    expect(firms[0]).toEqual({
      id: 1,
      name: 'Harrowgate & Finch LLP',
      member_count: state.users.filter((u) => u.org_id === 1).length,
      case_count: state.cases.filter((c) => c.firm_id === 1).length,
      is_active: true,
    });
  });

  it.each([
    ['a new name', { name: '  Calder Moss LLP ' }, 201],
    ['a taken name, in any case', { name: 'harrowgate & finch llp' }, 409],
    ['an empty name', { name: '   ' }, 422],
  ])('creates a firm from %s', async (_what, payload, status) => {
    const res = await backend.as('u-admin')({ method: 'POST', url: '/api/access/firms', payload });
    expect(res.statusCode).toBe(status);
    if (status === 201) expect(res.json()).toMatchObject({ name: 'Calder Moss LLP', member_count: 0 });
  });

  it('lists users as administrators see them, without passwords', async () => {
    const res = await backend.as('u-admin')({ method: 'GET', url: '/api/access/users' });
    const listed = res.json();
    expect(listed.find((u: { id: string }) => u.id === 'u-google')).toEqual({
      id: 'u-google',
      email: 'jordan.kim@gmail.com',
      full_name: 'Jordan Kim',
      role: 'attorney',
      org_id: 2,
      is_active: true,
      last_login_at: null,
      password_login: false,
    });
    expect(res.body).not.toContain('Velbrook-');
  });
});

describe('creating users and set-up links', () => {
  const create = (payload: unknown) =>
    backend.as('u-admin')({ method: 'POST', url: '/api/auth/users', payload: payload as object });

  it('creates an invited user whose link sets the password and colour once', async () => {
    const res = await create({
      email: ' New.Person@Harrowgate.com ',
      role: 'viewer',
      send_email: false,
      org_id: 1,
    });
    expect(res.statusCode).toBe(201);
    const created = res.json();
    expect(created).toMatchObject({
      email: 'new.person@harrowgate.com',
      role: 'viewer',
      org_id: 1,
      password_login: false,
    });
    expect(created.account_setup.delivery_status).toBe('not_sent');
    expect(created.account_setup.url).toMatch(/^http:\/\/127\.0\.0\.1:4173\/account\/setup\?token=/);
    expect(created.account_setup.email_text).toContain(created.account_setup.url);
    expect(backend.ctx.store.state.outbox).toEqual([]);

    const token = tokenOf(created.account_setup.url);
    const anon = backend.as(null);
    const verify = await anon({
      method: 'GET',
      url: `/api/auth/password/setup/verify?token=${encodeURIComponent(token)}`,
    });
    expect(verify.json()).toEqual({ purpose: 'invite', email: 'new.person@harrowgate.com' });
    const setup = (payload: object) => anon({ method: 'POST', url: '/api/auth/password/setup', payload });
    expect((await setup({ token, password: 'eleven-char' })).statusCode).toBe(422);
    expect((await setup({ token, password: 'twelve-chars', color: 'chartreuse' })).statusCode).toBe(422);
    expect((await setup({ token, password: 'twelve-chars', color: 'teal' })).statusCode).toBe(200);
    expect((await setup({ token, password: 'another-password' })).statusCode).toBe(404);

    const user = users().find((u) => u.email === 'new.person@harrowgate.com')!;
    expect(user.color).toBe('teal');
    expect(user.password).not.toContain('twelve-chars');
    const login = (password: string) =>
      anon({ method: 'POST', url: '/api/auth/login', payload: { email: user.email, password } });
    expect((await login('twelve-chars')).statusCode).toBe(200);
    expect((await login('another-password')).statusCode).toBe(401);
  });

  it.each([
    ['a mailbox that has a user', { email: 'ADMIN@velbrook.law', role: 'viewer' }, 409],
    ['an address that is not one', { email: 'nobody', role: 'viewer' }, 422],
    ['an unknown role', { email: 'x@velbrook.law', role: 'paralegal' }, 422],
    ['an unknown firm', { email: 'x@velbrook.law', role: 'viewer', org_id: 99 }, 422],
  ])('refuses %s', async (_what, payload, status) => {
    expect((await create(payload)).statusCode).toBe(status);
  });

  it.each([
    ['a mailed reset stays in the mailbox', 'u-viewer', {}, 'sent', false],
    ['a mailed invite comes back too', 'u-attorney2', { purpose: 'invite' }, 'sent', true],
    ['a link not mailed comes back to copy', 'u-viewer', { send_email: false }, 'not_sent', true],
    ['mail the relay holds comes back to copy', 'u-google', { purpose: 'invite' }, 'queued', true],
  ])('hands a link over: %s', async (_what, id, payload, status, withLink) => {
    const res = await backend.as('u-admin')({
      method: 'POST',
      url: `/api/access/users/${id}/account-link`,
      payload,
    });
    const answer = res.json();
    expect(res.headers['cache-control']).toBe('no-store');
    expect(answer.delivery_status).toBe(status);
    expect(typeof answer.url === 'string' && typeof answer.email_text === 'string').toBe(withLink);
    if (withLink) expect(answer.email_text).toContain(answer.url);
    expect(backend.ctx.store.state.outbox.map((m) => m.status)).toEqual(
      status === 'not_sent' ? [] : [status],
    );
  });

  it('keeps only the newest link of a user alive', async () => {
    const link = (payload: object) =>
      backend.as('u-admin')({ method: 'POST', url: '/api/access/users/u-viewer/account-link', payload });
    const first = (await link({ send_email: false })).json();
    const second = (await link({ send_email: false, purpose: 'invite' })).json();
    const verify = (url: string) =>
      backend.as(null)({ method: 'GET', url: `/api/auth/password/setup/verify?token=${tokenOf(url)}` });
    expect((await verify(first.url)).statusCode).toBe(404);
    expect((await verify(second.url)).json()).toEqual({
      purpose: 'invite',
      email: 'priya.nair@harrowgate.com',
    });
  });

  it('lets a reset link expire', async () => {
    const link = (
      await backend.as('u-admin')({
        method: 'POST',
        url: '/api/access/users/u-viewer/account-link',
        payload: { send_email: false },
      })
    ).json();
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(Date.now() + 3 * 3600 * 1000);
    const res = await backend.as(null)({
      method: 'GET',
      url: `/api/auth/password/setup/verify?token=${tokenOf(link.url)}`,
    });
    vi.useRealTimers();
    expect(res.json()).toEqual({ detail: 'This setup link is invalid or has expired.' });
  });

  it('answers a reset request the same way for every address and mails only real accounts', async () => {
    const forgot = (email: string) =>
      backend.as(null)({ method: 'POST', url: '/api/auth/password/forgot', payload: { email } });
    const answers = await Promise.all(
      ['priya.nair@harrowgate.com', 'ghost@velbrook.law', 'jordan.kim@gmail.com', 'system@velbrook.law'].map(
        forgot,
      ),
    );
    expect(new Set(answers.map((a) => a.body)).size).toBe(1);
    expect(backend.ctx.store.state.outbox.map((m) => m.to)).toEqual(['priya.nair@harrowgate.com']);
  });
});

describe('changing and removing users', () => {
  const admin = (method: 'PATCH' | 'DELETE' | 'POST', url: string, payload?: object) =>
    backend.as('u-admin')({ method, url, ...(payload ? { payload } : {}) });

  it.each([
    [{ role: 'cfo' }, 200, { id: 'u-viewer', role: 'cfo' }],
    [{ org_id: null }, 200, { id: 'u-viewer', org_id: null }],
    [{ is_active: false }, 200, { id: 'u-viewer', is_active: false }],
    [{ role: 'owner' }, 422, null],
    [{ org_id: 42 }, 422, null],
    [{ role: 'cfo', is_active: false }, 422, null],
    [{ password: 'x' }, 422, null],
  ])('updates a user with %j', async (patch, status, answer) => {
    const res = await admin('PATCH', '/api/access/users/u-viewer', patch);
    expect(res.statusCode).toBe(status);
    if (answer) expect(res.json()).toEqual(answer);
  });

  it.each([
    ['change their own role', 'PATCH', '/api/access/users/u-admin', { role: 'viewer' }],
    ['deactivate themselves', 'PATCH', '/api/access/users/u-admin', { is_active: false }],
    ['remove themselves', 'DELETE', '/api/access/users/u-admin', undefined],
    ['remove the system account', 'DELETE', '/api/access/users/u-system', undefined],
    ['send the system account a link', 'POST', '/api/access/users/u-system/account-link', {}],
  ] as const)('does not let an administrator %s', async (_what, method, url, payload) => {
    expect((await admin(method, url, payload)).statusCode).toBe(409);
    expect(users().map((u) => u.id)).toContain('u-system');
  });

  it('never gives a new user the id of a removed one, whose tokens would then speak for it', async () => {
    const create = (email: string) =>
      admin('POST', '/api/auth/users', { email, role: 'viewer', send_email: false }).then((r) => r.json().id);
    const first = await create('first@harrowgate.com');
    expect((await admin('DELETE', `/api/access/users/${first}`)).statusCode).toBe(200);
    expect(await create('second@harrowgate.com')).not.toBe(first);
  });

  it('removes a user with their grants, and disables password sign-in on request', async () => {
    expect((await admin('DELETE', '/api/access/users/u-attorney2')).statusCode).toBe(200);
    expect(users().some((u) => u.id === 'u-attorney2')).toBe(false);
    expect(backend.ctx.store.state.caseGrants.some((g) => g.user_id === 'u-attorney2')).toBe(false);

    expect((await admin('PATCH', '/api/access/users/u-viewer/password', { password: null })).json()).toEqual({
      id: 'u-viewer',
      password_login: false,
    });
    const login = await backend.as(null)({
      method: 'POST',
      url: '/api/auth/login',
      payload: { email: 'priya.nair@harrowgate.com', password: 'Velbrook-viewer-26' },
    });
    expect(login.statusCode).toBe(401);
  });
});

describe('case access', () => {
  const call = (method: 'GET' | 'PUT', url: string, payload?: object) =>
    backend.as('u-admin')({ method, url, ...(payload ? { payload } : {}) });

  it('replaces a user’s direct grants and counts the change', async () => {
    expect((await call('GET', '/api/access/users/u-viewer/cases')).json()).toEqual({ case_ids: [40] });
    expect((await call('PUT', '/api/access/users/u-viewer/cases', { case_ids: [3, 12, 12] })).json()).toEqual(
      {
        added: 2,
        removed: 1,
      },
    );
    expect((await call('GET', '/api/access/users/u-viewer/cases')).json().case_ids.sort()).toEqual([12, 3]);
    expect((await call('PUT', '/api/access/users/u-viewer/cases', { case_ids: [99999] })).statusCode).toBe(
      422,
    );
  });

  it('moves cases between firms, which decides who sees them', async () => {
    const before = (await call('GET', '/api/access/firms/2/cases')).json().case_ids as number[];
    const moved = backend.ctx.store.state.cases.find((c) => c.firm_id === 1)!.id;
    const res = await call('PUT', '/api/access/firms/2/cases', { case_ids: [...before.slice(1), moved] });
    expect(res.json()).toEqual({ added: 1, removed: 1 });
    const seen = await backend.as('u-attorney2')({ method: 'GET', url: `/api/cases/${moved}` });
    expect(seen.statusCode).toBe(200);
    expect((await backend.as('u-attorney')({ method: 'GET', url: `/api/cases/${moved}` })).statusCode).toBe(
      403,
    );
    expect((await call('GET', '/api/access/firms/77/cases')).statusCode).toBe(404);
  });
});
