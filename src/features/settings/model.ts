// Records of the settings page and the pure rules it shows them by.
import { colorName } from '../../components/colors';
import { isRecord } from '../../lib/records';
import type { CurrentUser, IdentityUser, MeState } from '../auth';
import { isGoogleAccount } from '../auth';
import type { IssuedCredential } from '../admin';

// ---- Who sees what ----

/** The page's own list for the theme choice and the model-provider keys; not the write gate. */
export const APPEARANCE_ROLES: readonly string[] = Object.freeze(['admin', 'attorney', 'cfo']);

/** Only a loaded record with a role of the list shows them: never while loading or after a failure. */
export function showsAppearance({ me, isLoading }: Pick<MeState, 'me' | 'isLoading'>): boolean {
  return !isLoading && !!me && APPEARANCE_ROLES.includes(me.role);
}

// ---- Account facts ----

export function accessLevelText(role: string | null | undefined): string {
  if (role === 'admin') return 'Enterprise admin';
  return role ? role : 'Member';
}

export function authenticationText(user: IdentityUser | undefined): string {
  return isGoogleAccount(user) ? 'Google' : 'Email & password';
}

export function accountSecurityText(me: Pick<CurrentUser, 'google_login' | 'password_login'> | null): string {
  if (me?.google_login === true && me.password_login === true) return 'Google + Velbrook password';
  if (me?.google_login === true) return 'Google via Auth0';
  return 'Velbrook password';
}

/** The line under "Your color": the colour's name when one is shown, else a nudge to pick one. */
export function colorLine(slug: string | null): string {
  const name = colorName(slug);
  return `Everything you add to a case file is signed in your color${name ? ` — ${name}.` : '. Pick one below.'}`;
}

// ---- Desktop promotion ----

export type DesktopPlatform = 'mac' | 'windows';

/** Windows when the user-agent text mentions "win"; every other system counts as Mac. */
export function platformOf(userAgent: string): DesktopPlatform {
  return userAgent.toLowerCase().includes('win') ? 'windows' : 'mac';
}

// ---- Personal agent keys ----

export const DEFAULT_KEY_LABEL = 'My local agent';

export const keyLabelOf = (input: string): string => input.trim() || DEFAULT_KEY_LABEL;

/** The Codex setup lines of an issue answer, or null when it brings none. */
export function codexLinesOf(issued: IssuedCredential): string[] | null {
  const lines = issued.connection?.codex;
  if (!Array.isArray(lines) || lines.length === 0) return null;
  return lines.map(String);
}

// ---- Model-provider keys ----

export interface ModelProvider {
  id: string;
  label: string;
  placeholder: string;
  description: string;
}

export const MODEL_PROVIDERS: readonly ModelProvider[] = Object.freeze([
  {
    id: 'anthropic',
    label: 'Anthropic',
    placeholder: 'sk-ant-...',
    description: 'Used by Claude-routed chat answers and fallback responses.',
  },
  { id: 'openai', label: 'OpenAI', placeholder: 'sk-...', description: 'Used by GPT-routed chat answers.' },
  {
    id: 'gemini',
    label: 'Google Gemini',
    placeholder: 'AIza...',
    description: 'Used by long-context chat routing.',
  },
  { id: 'xai', label: 'xAI', placeholder: 'xai-...', description: 'Used by adversarial chat routing.' },
]);

export type ProviderKeySource = 'user' | 'env';

export interface ProviderKeyState {
  configured: boolean;
  source: ProviderKeySource | null;
}

/** Per provider id; a provider missing from it is not configured. */
export type ProviderKeyStatus = Record<string, ProviderKeyState>;

const NOT_CONFIGURED: ProviderKeyState = { configured: false, source: null };

/** The statuses as the answer gives them, member by member; anything unreadable counts as not configured. */
export function providerKeyStatusOf(body: unknown): ProviderKeyStatus {
  if (!isRecord(body)) return {};
  const status: ProviderKeyStatus = {};
  for (const [id, value] of Object.entries(body)) {
    if (!isRecord(value)) continue;
    const source = value.source === 'user' || value.source === 'env' ? value.source : null;
    status[id] = { configured: value.configured === true, source };
  }
  return status;
}

export const providerState = (status: ProviderKeyStatus, id: string): ProviderKeyState =>
  Object.hasOwn(status, id) ? status[id]! : NOT_CONFIGURED;

export function providerSourceLabel(source: ProviderKeySource | null | undefined): string {
  if (source === 'user') return 'Your key';
  if (source === 'env') return 'Server default';
  return 'Not configured';
}

/** How long "Saved" stands on a row's button after a successful save. */
export const SAVED_MS = 1800;
