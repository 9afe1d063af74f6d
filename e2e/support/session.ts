// Signs a browser context in as a seeded user without the sign-in page: the backend's own
// sign-in answer is stored where the client keeps its session, before any page script runs.
import type { BrowserContext } from 'playwright-core';
import users from '../../devbackend/src/seed/users.json' with { type: 'json' };
import { BACKEND } from './ports';

export type SeedUserId = 'u-admin' | 'u-attorney' | 'u-attorney2' | 'u-viewer' | 'u-cfo' | 'u-paralegal';

export function seedUser(id: SeedUserId): { email: string; password: string } {
  const user = users.find((u) => u.id === id);
  if (!user?.password) throw new Error(`no password user ${id} in the seed`);
  return { email: user.email, password: user.password };
}

export async function loginAnswer(id: SeedUserId): Promise<Record<string, unknown>> {
  const res = await fetch(`${BACKEND}/api/auth/login`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify(seedUser(id)),
  });
  if (!res.ok) throw new Error(`sign-in of ${id} failed: ${res.status}`);
  return (await res.json()) as Record<string, unknown>;
}

/** Every page of the context starts signed in as the user (until a page signs out). */
export async function signInAs(context: BrowserContext, id: SeedUserId): Promise<string> {
  const session = await loginAnswer(id);
  await context.addInitScript((stored) => {
    // Only once per context, so a sign-out in the page is not undone by the next navigation.
    if (!sessionStorage.getItem('e2e-signed-in')) {
      sessionStorage.setItem('e2e-signed-in', '1');
      localStorage.setItem('kestrin_session', stored);
    }
  }, JSON.stringify(session));
  return session.access_token as string;
}
