// Administration of firms, users, set-up links and case access: administrators only.
// The protected system account can be neither removed nor sent set-up links.
import { randomBytes } from 'node:crypto';
import type { FastifyInstance, FastifyRequest } from 'fastify';
import {
  NO_BODY,
  boolean,
  integer,
  list,
  nullValue,
  nullable,
  object,
  oneOf,
  hasVisibleText,
  text,
  type SchemaTypes,
} from '../bodySchema.js';
import { requireUser, type Context } from '../context.js';
import { NO_STORE, fail, notFound, pathId } from '../http.js';
import { issueAccountLink } from '../store/accountLinks.js';
import { revokePersonalKeys } from '../store/agentKeys.js';
import { KNOWN_ROLES, assertAdmin } from '../store/access.js';
import { nextId, takeId, type State } from '../store/state.js';
import type { AccountLinkPurpose, UserRow } from '../store/types.js';

const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

function accessUserOf(user: UserRow) {
  return {
    id: user.id,
    email: user.email,
    full_name: user.full_name,
    role: user.role,
    org_id: user.org_id,
    is_active: user.is_active,
    last_login_at: user.last_login_at ?? null,
    password_login: user.password !== null,
  };
}

function firmsOf(state: State) {
  return state.firms.map((firm) => ({
    id: firm.id,
    name: firm.name,
    member_count: state.users.filter((u) => u.org_id === firm.id).length,
    case_count: state.cases.filter((c) => c.firm_id === firm.id).length,
    is_active: firm.is_active ?? true,
  }));
}

const ROLE = oneOf([...KNOWN_ROLES], { refusal: 'Unknown role.' });
const FIRM_ID = nullable(integer({ min: 1, refusal: 'Unknown firm.' }));
const CASE_IDS = object({
  case_ids: list(integer({ min: 1, refusal: 'Unknown case id.' }), {
    refusal: 'case_ids must be a list of case ids.',
  }),
});
const NEW_FIRM = object({ name: text({ visible: true, refusal: 'A firm needs a name.' }) });
const NEW_USER = object(
  { email: text({ refusal: 'Enter a valid email address.' }), role: ROLE },
  { full_name: nullable(text()), org_id: FIRM_ID, send_email: boolean() },
);
const ONE_CHANGE = 'Change one of role, org_id or is_active.';
const USER_CHANGE = object(
  {},
  { role: ROLE, org_id: FIRM_ID, is_active: boolean({ refusal: 'is_active must be true or false.' }) },
  { closed: true, fields: { min: 1, max: 1 }, refusal: ONE_CHANGE },
);
const LINK = object(
  {},
  {
    send_email: boolean(),
    purpose: oneOf(['invite', 'password_reset'], { refusal: 'purpose must be invite or password_reset.' }),
  },
);
const PASSWORD_CLEARED = object({
  password: nullValue({ refusal: 'Only clearing the password is supported here.' }),
});

function userById(state: State, id: string): UserRow {
  return state.users.find((u) => u.id === id) ?? notFound('User not found');
}

function firmIdOrNull(state: State, value: number | null): number | null {
  if (value !== null && !state.firms.some((f) => f.id === value)) fail(422, 'Unknown firm.');
  return value;
}

/** A list of existing case ids, each once. */
function caseIdsOf(state: State, value: readonly number[]): number[] {
  const known = new Set(state.cases.map((c) => c.id));
  const ids = [...new Set(value)];
  if (!ids.every((id) => known.has(id))) fail(422, 'Unknown case id.');
  return ids;
}

export function accessRoutes(server: FastifyInstance, ctx: Context): void {
  const app = server.withTypeProvider<SchemaTypes>();
  const admin = async (request: FastifyRequest) => {
    const user = await requireUser(ctx, request);
    assertAdmin(user);
    return user;
  };
  const state = () => ctx.store.state;
  const isSystemAccount = (user: UserRow) => user.email.toLowerCase() === ctx.settings.systemAccountEmail;

  app.get('/api/access/firms', async (request) => {
    await admin(request);
    return firmsOf(state());
  });

  app.post('/api/access/firms', { schema: { body: NEW_FIRM } }, async (request, reply) => {
    await admin(request);
    const name = request.body.name.trim();
    if (state().firms.some((f) => f.name.toLowerCase() === name.toLowerCase()))
      fail(409, 'A firm with that name already exists.');
    const firm = { id: nextId(state().firms, (f) => f.id), name, is_active: true };
    state().firms.push(firm);
    return reply.code(201).send(firmsOf(state()).find((f) => f.id === firm.id));
  });

  app.get('/api/access/users', async (request) => {
    await admin(request);
    return state().users.map(accessUserOf);
  });

  app.post('/api/auth/users', { schema: { body: NEW_USER } }, async (request, reply) => {
    await admin(request);
    const { body } = request;
    const email = body.email.trim().toLowerCase();
    if (!EMAIL.test(email)) fail(422, 'Enter a valid email address.');
    if (state().users.some((u) => u.email.toLowerCase() === email))
      fail(409, 'That mailbox already has a user.');
    const fullName = body.full_name && hasVisibleText(body.full_name) ? body.full_name.trim() : null;
    const user: UserRow = {
      id: `u-${takeId(state(), 'users', state().users, (u) => Number(/^u-(\d+)$/.exec(u.id)?.[1] ?? 0))}`,
      email,
      full_name: fullName,
      role: body.role,
      color: null,
      org_id: firmIdOrNull(state(), body.org_id ?? null),
      password: null,
      google_login: false,
      is_active: true,
      last_login_at: null,
      stamp: randomBytes(12).toString('base64url'),
    };
    state().users.push(user);
    const link = issueAccountLink(state(), ctx.settings, user, 'invite', body.send_email !== false);
    return reply
      .code(201)
      .header('cache-control', NO_STORE)
      .send({ ...accessUserOf(user), account_setup: link });
  });

  app.patch('/api/access/users/:id', { schema: { body: USER_CHANGE } }, async (request) => {
    const me = await admin(request);
    const user = userById(state(), String((request.params as { id: string }).id));
    const { role, org_id: orgId, is_active: isActive } = request.body;
    const key = Object.keys(request.body)[0] as 'role' | 'org_id' | 'is_active';
    const before = user[key];
    if (role !== undefined) {
      if (user.id === me.id) fail(409, 'You cannot change your own role.');
      user.role = role;
    } else if (orgId !== undefined) {
      user.org_id = firmIdOrNull(state(), orgId);
    } else if (isActive !== undefined) {
      if (user.id === me.id && !isActive) fail(409, 'You cannot deactivate your own account.');
      user.is_active = isActive;
    }
    if (user[key] !== before) revokePersonalKeys(state(), user.id);
    return { id: user.id, [key]: user[key] };
  });

  app.post('/api/access/users/:id/account-link', { schema: { body: LINK } }, async (request, reply) => {
    await admin(request);
    const user = userById(state(), String((request.params as { id: string }).id));
    if (isSystemAccount(user)) fail(409, 'The system account cannot receive setup links.');
    const purpose: AccountLinkPurpose = request.body.purpose ?? 'password_reset';
    reply.header('cache-control', NO_STORE);
    return issueAccountLink(state(), ctx.settings, user, purpose, request.body.send_email !== false);
  });

  app.patch('/api/access/users/:id/password', { schema: { body: PASSWORD_CLEARED } }, async (request) => {
    await admin(request);
    const user = userById(state(), String((request.params as { id: string }).id));
    user.password = null;
    return { id: user.id, password_login: false };
  });

  app.delete('/api/access/users/:id', { schema: { body: NO_BODY } }, async (request) => {
    const me = await admin(request);
    const user = userById(state(), String((request.params as { id: string }).id));
    if (user.id === me.id) fail(409, 'You cannot remove your own account.');
    if (isSystemAccount(user)) fail(409, 'The system account cannot be removed.');
    const s = state();
    s.users = s.users.filter((u) => u !== user);
    s.caseGrants = s.caseGrants.filter((g) => g.user_id !== user.id);
    s.accountLinks = s.accountLinks.filter((l) => l.user_id !== user.id);
    return { id: user.id, removed: true };
  });

  app.get('/api/access/users/:id/cases', async (request) => {
    await admin(request);
    const user = userById(state(), String((request.params as { id: string }).id));
    return {
      case_ids: state()
        .caseGrants.filter((g) => g.user_id === user.id)
        .map((g) => g.case_id),
    };
  });

  app.put('/api/access/users/:id/cases', { schema: { body: CASE_IDS } }, async (request) => {
    await admin(request);
    const user = userById(state(), String((request.params as { id: string }).id));
    const wanted = new Set(caseIdsOf(state(), request.body.case_ids));
    const s = state();
    const had = new Set(s.caseGrants.filter((g) => g.user_id === user.id).map((g) => g.case_id));
    s.caseGrants = [
      ...s.caseGrants.filter((g) => g.user_id !== user.id),
      ...[...wanted].map((caseId) => ({ user_id: user.id, case_id: caseId })),
    ];
    return {
      added: [...wanted].filter((id) => !had.has(id)).length,
      removed: [...had].filter((id) => !wanted.has(id)).length,
    };
  });

  const firmOf = (request: FastifyRequest) => {
    const id = pathId((request.params as { id: string }).id, 'Firm not found');
    return state().firms.find((f) => f.id === id) ?? notFound('Firm not found');
  };

  app.get('/api/access/firms/:id/cases', async (request) => {
    await admin(request);
    const firm = firmOf(request);
    return {
      case_ids: state()
        .cases.filter((c) => c.firm_id === firm.id)
        .map((c) => c.id),
    };
  });

  // A case belongs to one firm: assigning it here takes it from its previous firm.
  app.put('/api/access/firms/:id/cases', { schema: { body: CASE_IDS } }, async (request) => {
    await admin(request);
    const firm = firmOf(request);
    const wanted = new Set(caseIdsOf(state(), request.body.case_ids));
    let added = 0;
    let removed = 0;
    for (const c of state().cases) {
      if (wanted.has(c.id) && c.firm_id !== firm.id) {
        c.firm_id = firm.id;
        c.defense_firm = firm.name;
        added += 1;
      } else if (!wanted.has(c.id) && c.firm_id === firm.id) {
        c.firm_id = null;
        c.defense_firm = null;
        removed += 1;
      }
    }
    return { added, removed };
  });
}
