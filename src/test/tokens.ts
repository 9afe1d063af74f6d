// Unsigned stand-ins for the backend's tokens: the client only ever reads `exp`.
const base64Url = (text: string) =>
  btoa(String.fromCharCode(...new TextEncoder().encode(text)))
    .replace(/\+/g, '-')
    .replace(/\//g, '_')
    .replace(/=+$/, '');

export function jwt(payload: Record<string, unknown>): string {
  return `${base64Url(JSON.stringify({ alg: 'HS256', typ: 'JWT' }))}.${base64Url(JSON.stringify(payload))}.sig`;
}

/** A token expiring that many seconds from now (whole seconds, as the backend issues them). */
export function tokenExpiringIn(seconds: number, extra: Record<string, unknown> = {}): string {
  return jwt({ sub: 'u-attorney', exp: Math.floor(Date.now() / 1000) + seconds, ...extra });
}

export const jsonResponse = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });
