// Build-time settings of the client, read once from Vite's environment.
// The defaults in the repository's .env point at the local backend.

export interface MailDomainCompletion {
  stem: string;
  suffix: string;
}

type Env = Record<string, string | undefined>;

function text(env: Env, key: string): string {
  return (env[key] ?? '').trim();
}

function withoutTrailingSlash(value: string): string {
  return value.replace(/\/+$/, '');
}

function list(value: string): string[] {
  return value
    .split(',')
    .map((item) => item.trim())
    .filter((item) => item.length > 0);
}

export function parseMailDomainCompletions(value: string): MailDomainCompletion[] {
  return list(value).flatMap((pair) => {
    const at = pair.indexOf('=');
    if (at <= 0) return [];
    const stem = pair.slice(0, at).trim().toLowerCase();
    const suffix = pair
      .slice(at + 1)
      .trim()
      .toLowerCase();
    return stem && suffix ? [{ stem, suffix }] : [];
  });
}

/** A web address (http or https) as given, else "" (a setting that is empty or no web address). */
export function webAddress(value: string): string {
  try {
    const url = new URL(value);
    return url.protocol === 'https:' || url.protocol === 'http:' ? value : '';
  } catch {
    return '';
  }
}

export interface ClientConfig {
  apiBase: string;
  publicOrigin: string;
  identityProvider: { domain: string; clientId: string; audience: string } | null;
  mailDomainCompletions: MailDomainCompletion[];
  hotCaseNameFragments: string[];
  mcpDocsUrl: string;
  systemAccountEmail: string;
  /** The maker's public web site, linked from the sign-in page; "" hides the link. */
  websiteUrl: string;
  /** Where the desktop installers are downloaded from; "" where none is offered. */
  desktopInstallers: { mac: string; windows: string };
}

export function readConfig(env: Env): ClientConfig {
  const domain = text(env, 'VITE_AUTH0_DOMAIN');
  const clientId = text(env, 'VITE_AUTH0_CLIENT_ID');
  return {
    apiBase: withoutTrailingSlash(text(env, 'VITE_API_BASE')),
    publicOrigin: withoutTrailingSlash(text(env, 'VITE_PUBLIC_ORIGIN')),
    // Without a tenant the identity-provider sign-in is hidden rather than broken.
    identityProvider:
      domain && clientId
        ? { domain: withoutTrailingSlash(domain), clientId, audience: text(env, 'VITE_AUTH0_AUDIENCE') }
        : null,
    mailDomainCompletions: parseMailDomainCompletions(text(env, 'VITE_MAIL_DOMAIN_COMPLETIONS')),
    hotCaseNameFragments: list(text(env, 'VITE_HOT_CASE_NAME_FRAGMENTS').toLowerCase()),
    mcpDocsUrl: text(env, 'VITE_MCP_DOCS_URL'),
    systemAccountEmail: text(env, 'VITE_SYSTEM_ACCOUNT_EMAIL').toLowerCase(),
    websiteUrl: text(env, 'VITE_WEBSITE_URL'),
    desktopInstallers: {
      mac: webAddress(text(env, 'VITE_DESKTOP_INSTALLER_MAC_URL')),
      windows: webAddress(text(env, 'VITE_DESKTOP_INSTALLER_WINDOWS_URL')),
    },
  };
}

export const config: ClientConfig = readConfig(import.meta.env as Env);

export const API_BASE = config.apiBase;
export const MCP_DOCS_URL = config.mcpDocsUrl;
export const DESKTOP_INSTALLERS = config.desktopInstallers;
export const SYSTEM_ACCOUNT_EMAIL = config.systemAccountEmail;
export const hotCaseNameFragments = config.hotCaseNameFragments;
