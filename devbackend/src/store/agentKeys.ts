// Agent keys for the MCP endpoint. The plaintext key goes out once, in the answer that
// issues it; the store keeps its digest and a short prefix for recognising it.
import { createHash, randomBytes } from 'node:crypto';
import seedKeys from '../seed/agent-keys.json' with { type: 'json' };
import { fail } from '../http.js';
import type { Settings } from '../settings.js';
import { takeId, type State } from './state.js';
import type { AgentKeyKind, AgentKeyRow } from './types.js';

/** Keys begin so; the log of the test control surface knows them by it. */
export const AGENT_KEY_PREFIX = 'vbk_';
const PREFIX_LENGTH = AGENT_KEY_PREFIX.length + 8;

export const SCOPES_OF: Record<AgentKeyKind, readonly string[]> = {
  user: ['mcp:read', 'mcp:documents'],
  operator: ['mcp:read', 'mcp:documents', 'mcp:portfolio'],
  // A personal key reads with its maker's own role and case access, like a user key.
  personal: ['mcp:read', 'mcp:documents'],
};

const MAX_NAME_LENGTH = 200;

export const digest = (token: string) => createHash('sha256').update(token).digest('hex');

/** The seeded keys; their plaintext was never known, so none of them can be presented. */
export function seededAgentKeys(): AgentKeyRow[] {
  const now = Date.now();
  return seedKeys.map((seed) => {
    const token = `${AGENT_KEY_PREFIX}${randomBytes(30).toString('base64url')}`;
    return {
      id: seed.id,
      kind: seed.kind as AgentKeyKind,
      user_id: seed.user_id,
      name: seed.name,
      token_prefix: token.slice(0, PREFIX_LENGTH),
      token_sha256: digest(token),
      scopes: [...seed.scopes],
      last_used_at:
        seed.used_minutes_ago === null ? null : new Date(now - seed.used_minutes_ago * 60_000).toISOString(),
      is_active: seed.is_active,
      created_at: new Date(now - 90 * 86_400_000).toISOString(),
    };
  });
}

/** A key as the administration console sees it: never its digest. */
export function publicKey(row: AgentKeyRow) {
  return {
    id: row.id,
    name: row.name,
    token_prefix: row.token_prefix,
    scopes: row.scopes,
    last_used_at: row.last_used_at,
    is_active: row.is_active,
  };
}

export const KEY_LABEL_REFUSAL = 'A key needs a label.';

function nameOf(label: string): string {
  const name = label.trim();
  if (name.length > MAX_NAME_LENGTH) fail(422, `Keep the label under ${MAX_NAME_LENGTH} characters.`);
  return name;
}

/** The scopes asked for, in the kind's own order; anything beyond the kind's scopes is refused. */
function scopesOf(kind: AgentKeyKind, asked: readonly string[]): string[] {
  const allowed = SCOPES_OF[kind];
  if (!asked.every((scope) => allowed.includes(scope)))
    fail(422, `This kind of key takes only ${allowed.join(', ')}.`);
  return allowed.filter((scope) => asked.includes(scope));
}

/** What a key is issued with: its label (with visible text) and the scopes asked for. */
export interface KeyRequest {
  name: string;
  scopes: readonly string[];
}

function connectionOf(settings: Settings, token: string, scopes: string[]) {
  const gateway = `${settings.publicOrigin}/mcp`;
  return {
    gateway_url: gateway,
    auth_header: `Authorization: Bearer ${token}`,
    scopes,
    claude: [
      'In Claude or Cowork, open Settings, then Connectors, and add a custom connector.',
      'Paste the server URL and add the Authorization header below, then connect and check that the Velbrook tools list loads.',
    ],
    codex: [
      '[mcp_servers.velbrook]',
      `url = "${gateway}"`,
      `http_headers = { "Authorization" = "Bearer ${token}" }`,
    ],
    perplexity: [
      'In Perplexity, open Settings, then Connectors, and add a remote MCP server.',
      'Use the server URL and the custom Authorization header below.',
    ],
  };
}

/** Stores a new key and answers it with its plaintext, the only time it is given out. */
export function issueAgentKey(
  state: State,
  settings: Settings,
  kind: AgentKeyKind,
  userId: string | null,
  asked: KeyRequest,
) {
  const name = nameOf(asked.name);
  const scopes = scopesOf(kind, asked.scopes);
  const token = `${AGENT_KEY_PREFIX}${randomBytes(30).toString('base64url')}`;
  const row: AgentKeyRow = {
    id: takeId(state, 'agentKeys', state.agentKeys, (k) => k.id),
    kind,
    user_id: userId,
    name,
    token_prefix: token.slice(0, PREFIX_LENGTH),
    token_sha256: digest(token),
    scopes,
    last_used_at: null,
    is_active: true,
    created_at: new Date().toISOString(),
  };
  state.agentKeys.push(row);
  return { credential: publicKey(row), token, connection: connectionOf(settings, token, scopes) };
}

/** A personal key follows its maker's access, so a change of that access ends it. */
export function revokePersonalKeys(state: State, userId: string): void {
  for (const key of state.agentKeys)
    if (key.kind === 'personal' && key.user_id === userId) key.is_active = false;
}

const TEST_WORDS = new Set(['e2e', 'smoke']);

/** Named as a test run names its keys: a word beginning "test", or "e2e" or "smoke". */
export function isTestKeyName(name: string): boolean {
  return name
    .toLowerCase()
    .split(/[^a-z0-9]+/)
    .some((word) => word.startsWith('test') || TEST_WORDS.has(word));
}

/** Operator keys (tied to no firm) named like test keys, split by whether the clean-up takes them. */
export function unusedTestKeys(state: State) {
  const named = state.agentKeys.filter((k) => k.kind === 'operator' && isTestKeyName(k.name));
  return {
    qualifying: named.filter((k) => k.is_active && k.last_used_at === null),
    alreadyRevoked: named.filter((k) => !k.is_active).length,
    inUse: named.filter((k) => k.is_active && k.last_used_at !== null).length,
  };
}
