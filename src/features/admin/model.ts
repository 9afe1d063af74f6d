// Records of the administration console and the pure rules it shows them by.
import { SYSTEM_ACCOUNT_EMAIL } from '../../lib/config';
import { isRecord } from '../../lib/records';
import type { UserRole } from '../auth';
import { formatCaption, type CaseSummary } from '../cases';

// ---- Access records ----

export interface Firm {
  id: number;
  name: string;
  member_count?: number;
  case_count?: number;
  is_active: boolean;
}

export interface AccessUser {
  id: string | number;
  email: string;
  full_name?: string | null;
  role: UserRole | (string & {});
  org_id: number | null;
  is_active: boolean;
  last_login_at: string | null;
  password_login: boolean;
}

export interface AccountSetupLink {
  delivery_status: string;
  url: string;
  email_text: string;
}

export interface CaseIdList {
  case_ids: number[];
}

export interface CaseAccessChange {
  added?: number;
  removed?: number;
}

export type UserPatch = { role: string } | { org_id: number | null } | { is_active: boolean };

export interface NewUser {
  email: string;
  role: string;
  full_name?: string | null;
  org_id?: number | null;
  send_email?: boolean;
}

export const ROLE_OPTIONS = Object.freeze(['admin', 'attorney', 'cfo', 'viewer'] as const);

export type AdminSection =
  | 'submissions'
  | 'firms'
  | 'users'
  | 'userKeys'
  | 'operatorKeys'
  | 'siloHealth'
  | 'caseAssignments'
  | 'userCaseAccess';

export type AdminTabId = 'all' | 'intake' | 'people' | 'keys' | 'health' | 'access';

export interface AdminTab {
  id: AdminTabId;
  label: string;
  sections: readonly AdminSection[];
}

export const ADMIN_TABS: readonly AdminTab[] = Object.freeze([
  {
    id: 'all',
    label: 'All Controls',
    sections: [
      'submissions',
      'firms',
      'users',
      'userKeys',
      'operatorKeys',
      'siloHealth',
      'caseAssignments',
      'userCaseAccess',
    ],
  },
  { id: 'intake', label: 'Submissions', sections: ['submissions'] },
  { id: 'people', label: 'Firms & Users', sections: ['firms', 'users'] },
  { id: 'keys', label: 'API & Keys', sections: ['userKeys', 'operatorKeys'] },
  { id: 'health', label: 'Silo Health', sections: ['siloHealth'] },
  { id: 'access', label: 'Case Access', sections: ['caseAssignments', 'userCaseAccess'] },
]);

export function sectionsOf(tab: AdminTabId): readonly AdminSection[] {
  return ADMIN_TABS.find((t) => t.id === tab)?.sections ?? [];
}

/** Where "Keys" on a user row leads: the tab itself when it shows the key section, else "API & Keys". */
export function tabForKeys(tab: AdminTabId): AdminTabId {
  return sectionsOf(tab).includes('userKeys') ? tab : 'keys';
}

/** The user whose keys the key section manages; a fresh stamp makes choosing the same user again count. */
export interface KeyTarget {
  userId: string | number;
  email: string;
  label: string;
  stamp: number;
}

export function keyTargetOf(user: Pick<AccessUser, 'id' | 'email'>, stamp: number): KeyTarget {
  return { userId: user.id, email: user.email, label: `${user.email} — local agent`, stamp };
}

export function isSystemAccount(email: string | null | undefined): boolean {
  return Boolean(SYSTEM_ACCOUNT_EMAIL) && (email ?? '').toLowerCase() === SYSTEM_ACCOUNT_EMAIL;
}

// ---- Times ----

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

const timeOfDay = (date: Date) => date.toLocaleTimeString('en-US', { hour: 'numeric', minute: '2-digit' });

const sameDay = (a: Date, b: Date) =>
  a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate();

/** A past sign-in or key use relative to now: "Just now", "5m ago (3:04 PM)", "Today 3:04 PM", … */
export function formatLastLogin(value: unknown, now: Date = new Date()): string {
  const date = typeof value === 'string' && value.trim() ? new Date(value) : null;
  if (!date || Number.isNaN(date.getTime())) return 'Never';
  const ago = now.getTime() - date.getTime();
  if (ago < MINUTE) return 'Just now';
  if (ago < HOUR) return `${Math.floor(ago / MINUTE)}m ago (${timeOfDay(date)})`;
  if (ago < DAY) return `${sameDay(date, now) ? 'Today' : 'Yesterday'} ${timeOfDay(date)}`;
  if (ago < 2 * DAY) return `Yesterday ${timeOfDay(date)}`;
  if (ago < 7 * DAY) return `${Math.floor(ago / DAY)}d ago (${timeOfDay(date)})`;
  return date.toLocaleString('en-US', { month: 'short', day: 'numeric', hour: 'numeric', minute: '2-digit' });
}

export function lastUsedText(value: unknown, now?: Date): string {
  if (value === null || value === undefined || value === '') return 'Never used';
  return `Last used ${formatLastLogin(value, now)}`;
}

// ---- Cases ----

export function caseLabel(c: Pick<CaseSummary, 'id' | 'case_caption' | 'claimant_name'>): string {
  const caption = c.case_caption || c.claimant_name;
  return caption ? formatCaption(caption) : `Case #${c.id}`;
}

/** The cases whose label or id contains the trimmed, lower-cased filter. */
export function filterCases<T extends Pick<CaseSummary, 'id' | 'case_caption' | 'claimant_name'>>(
  cases: readonly T[],
  filter: string,
): T[] {
  const wanted = filter.trim().toLowerCase();
  if (!wanted) return [...cases];
  return cases.filter((c) => caseLabel(c).toLowerCase().includes(wanted) || String(c.id).includes(wanted));
}

export const sortedIds = (ids: Iterable<number>): number[] => [...ids].sort((a, b) => a - b);

// ---- Account hand-off ----

export interface Handoff {
  email: string;
  delivered: boolean;
  /** The single-use link; null when the answer brought none back. */
  link: string | null;
  /** The text to hand over; null when there is neither the backend's text nor a link to write one with. */
  text: string | null;
}

export function handoffOf(email: string, answer: Partial<AccountSetupLink> | null | undefined): Handoff {
  const link = typeof answer?.url === 'string' && answer.url.trim() ? answer.url : null;
  const own = typeof answer?.email_text === 'string' && answer.email_text ? answer.email_text : null;
  const text =
    own ??
    (link
      ? [
          'Your Velbrook account is ready.',
          '',
          `Finish setup: ${link}`,
          `Sign-in email: ${email}`,
          '',
          'This secure link is single-use.',
        ].join('\n')
      : null);
  return { email, delivered: answer?.delivery_status === 'sent', link, text };
}

// ---- Agent keys ----

export interface McpCredential {
  id: number | string;
  name: string;
  token_prefix: string;
  scopes: string[];
  last_used_at: string | null;
  is_active: boolean;
}

export const AGENT_CLIENTS = Object.freeze([
  { id: 'claude', label: 'Claude / Cowork' },
  { id: 'codex', label: 'Codex' },
  { id: 'perplexity', label: 'Perplexity' },
  { id: 'generic', label: 'Other MCP client' },
] as const);

export type AgentClient = (typeof AGENT_CLIENTS)[number];

export interface McpConnection {
  gateway_url?: string;
  auth_header?: string;
  scopes?: string[];
  [client: string]: unknown;
}

export interface IssuedCredential {
  credential?: McpCredential;
  token: string;
  connection?: McpConnection;
}

export const USER_KEY_SCOPES = Object.freeze(['mcp:read', 'mcp:documents']);
export const OPERATOR_KEY_SCOPES = Object.freeze(['mcp:read', 'mcp:documents', 'mcp:portfolio']);
export const PORTFOLIO_SCOPE = 'mcp:portfolio';

const DEFAULT_CLIENT_LINES = [
  'Add a remote MCP server using the URL and custom Authorization header below.',
  'Connect, then verify that the Velbrook tools list loads for this organization.',
];

const textList = (value: unknown): string[] =>
  Array.isArray(value) ? value.filter((item): item is string => typeof item === 'string') : [];

/** The text that connects one client: server, header, scopes, then the client's own lines. */
export function setupText(connection: McpConnection | undefined, client: AgentClient): string {
  const lines = connection?.[client.id];
  return [
    `Velbrook Intelligence MCP — ${client.label}`,
    `Server URL: ${typeof connection?.gateway_url === 'string' ? connection.gateway_url : ''}`,
    `Custom header: ${typeof connection?.auth_header === 'string' ? connection.auth_header : ''}`,
    `Scopes: ${textList(connection?.scopes).join(', ')}`,
    '',
    ...(Array.isArray(lines) ? textList(lines) : DEFAULT_CLIENT_LINES),
  ].join('\n');
}

export const STARTER_PROMPT = [
  'Use the connected Velbrook Intelligence tools for this work.',
  'First confirm the Velbrook MCP connection and list the matters I am authorized to access.',
  'Keep every factual answer tied to its source document or docket record.',
  'Respect organization and matter boundaries, and ask before taking any action that changes data.',
].join(' ');

/** Whether an issued key reads the whole portfolio rather than through one firm's access. */
export function isPortfolioWide(issued: IssuedCredential): boolean {
  return [...textList(issued.credential?.scopes), ...textList(issued.connection?.scopes)].includes(
    PORTFOLIO_SCOPE,
  );
}

export const credentialsOf = (body: unknown): McpCredential[] => {
  const list = isRecord(body) ? body.credentials : undefined;
  return Array.isArray(list) ? list.filter((k): k is McpCredential => isRecord(k)) : [];
};

export interface UnusedTestKeyPreview {
  qualifying_count: number;
  credentials: McpCredential[];
  skipped: { already_revoked: number; in_use: number };
}

const countOf = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);

export function unusedTestKeyPreviewOf(body: unknown): UnusedTestKeyPreview {
  const record = isRecord(body) ? body : {};
  const skipped = isRecord(record.skipped) ? record.skipped : {};
  return {
    qualifying_count: countOf(record.qualifying_count),
    credentials: credentialsOf(record),
    skipped: { already_revoked: countOf(skipped.already_revoked), in_use: countOf(skipped.in_use) },
  };
}

export const revokedCountOf = (body: unknown) => countOf(isRecord(body) ? body.revoked_count : undefined);

/** "1 unused test key", "3 unused test keys". */
export const keysWord = (n: number) => (n === 1 ? 'key' : 'keys');

export const CONSOLE_VERSION = 'v8.7';

// ---- Submissions review and silo health ----

/** The size of a submission: GB or MB with one decimal, else whole kilobytes (at least 1). */
export { formatFileSize as formatSubmissionSize } from '../pipeline';

/** When a submission was sent (else made), as "Mar 5" in "en-US"; "—" when unknown. */
export function submissionDate(s: { submitted_at?: string | null; created_at?: string | null }): string {
  const value = s.submitted_at || s.created_at;
  if (!value) return '—';
  const date = new Date(value);
  return Number.isNaN(date.getTime())
    ? '—'
    : date.toLocaleDateString('en-US', { month: 'short', day: 'numeric' });
}

/** Text colour of a decided submission's status word. */
export function submissionStatusClass(status: string): string {
  switch (status) {
    case 'submitted':
      return 'text-accent';
    case 'approved':
      return 'text-granted';
    case 'rejected':
      return 'text-denied';
    case 'draft':
      return 'text-ink-500';
    default:
      return 'text-ink-900';
  }
}

export interface SiloHealthEntry {
  slug: string;
  connector: string;
  ok: boolean;
  detail: unknown;
  warning?: string | null;
}

export interface SiloHealthReport {
  checked: number;
  healthy: number;
  silos: SiloHealthEntry[];
}

/** A probe's answer; one whose `silos` is not a list counts as nothing probed. */
export function siloHealthReportOf(body: unknown): SiloHealthReport {
  const record = isRecord(body) ? body : {};
  if (!Array.isArray(record.silos)) return { checked: 0, healthy: 0, silos: [] };
  const count = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);
  return {
    checked: count(record.checked),
    healthy: count(record.healthy),
    silos: record.silos.filter(isRecord) as unknown as SiloHealthEntry[],
  };
}

/** A silo's detail: text as it is, an object as "name value" pairs joined by " · ". */
export function siloDetailText(detail: unknown): string {
  if (detail === null || detail === undefined) return '—';
  if (typeof detail === 'string') return detail;
  if (isRecord(detail))
    return Object.entries(detail)
      .map(
        ([name, value]) =>
          `${name} ${typeof value === 'object' && value !== null ? JSON.stringify(value) : String(value)}`,
      )
      .join(' · ');
  return String(detail);
}
