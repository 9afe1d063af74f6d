// A user's sequences in the real desktop window across the documents it loads: a sign-out
// returns to the application's bare origin, the identity provider's return to the origin with a
// query, and a reload or an address typed in start documents of their own. In each the page
// services have to work, not only the page to look right: the Documents tab's folder ingest
// opens the native folder chooser and reads the folder picked there, and a `_blank` web link
// reaches the system's handler (the session's stub) while the window keeps its page. A session
// the server no longer takes (ended elsewhere, forgotten, its user deactivated) ends on the
// sign-in page in the document the window shows, and what was typed waits for the same person.
import { canSeeCase } from '../devbackend/src/store/access';
import { seedState } from '../devbackend/src/store/state';
import { forgetSessions, requests, resetBackend } from './support/backend';
import { desktopSessionForFile } from './support/desktopSession';
import { LOCAL_ORIGIN } from './support/desktopWindow';
import { chooseFolder } from './support/folderChooser';
import { BACKEND, IDP } from './support/ports';
import { loginAnswer, seedUser } from './support/session';

// Each test signs in and out and picks folders in the native chooser on a loaded machine.
vi.setConfig({ testTimeout: 300_000 });

const FOLDER = 'Loose notes';
const desktop = desktopSessionForFile({ homeFiles: { [`${FOLDER}/notes.txt`]: 'Call the adjuster.' } });
beforeEach(() => resetBackend());

const seed = seedState();
const caseFor = (email: string) => {
  const user = seed.users.find((u) => u.email === email)!;
  return seed.cases.find((c) => canSeeCase(seed, user, c))!.id;
};
const WEBSITE = 'https://velbrook.law/';

const text = JSON.stringify;
const button = (name: string) =>
  `[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === ${text(name)})`;
const signInPage = `location.href === ${text(`${LOCAL_ORIGIN}/`)} && document.readyState === 'complete' && ${button('Continue with Google')}`;
const accountMenu = `[...document.querySelectorAll('button')].find((b) => b.textContent.includes('Open account menu'))`;

/** Tells later whether the window still shows the document shown now. */
const mark = (step: string) => desktop.window.evaluate(`(window.__step = ${text(step)}, true)`);
const stillOn = async (step: string) =>
  expect(await desktop.window.evaluate<string | null>('window.__step ?? null')).toBe(step);

/** Moves the client's router as a link in the page does: the document stays the same. */
const openInPage = (path: string) =>
  desktop.window.evaluate(
    `(history.pushState({}, '', ${text(path)}), dispatchEvent(new PopStateEvent('popstate')), true)`,
  );

/** Sets a field as typing does: React reads the value through the field's own setter and an input event. */
const type = (selector: string, value: string) =>
  desktop.window.evaluate(`(() => {
    const field = document.querySelector(${text(selector)});
    Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field), 'value').set.call(field, ${text(value)});
    field.dispatchEvent(new Event('input', { bubbles: true }));
    return true;
  })()`);

async function signInWithPassword(email: string, password: string) {
  await type('input[name="email"]', email);
  await type('input[name="password"]', password);
  await desktop.window.evaluate(
    `(document.querySelector('form[aria-label="Sign in"] button[type="submit"]').click(), true)`,
  );
}

async function signOut() {
  await desktop.window.waitFor(accountMenu);
  await desktop.window.evaluate(`(${accountMenu}.click(), true)`);
  await desktop.window.waitFor(button('Sign out'));
  await desktop.window.evaluate(`(${button('Sign out')}.click(), true)`);
  await desktop.window.waitFor(signInPage);
}

/** On a case's Documents tab: the folder ingest opens the native chooser and reads the folder picked. */
async function folderIngestWorks() {
  const panel = `document.querySelector('section[aria-label="Upload documents"]')`;
  const ingest = `[...(${panel}?.querySelectorAll('button') ?? [])].find((b) => b.textContent === 'Ingest an entire folder from this computer')`;
  await desktop.window.waitFor(ingest);
  await desktop.window.evaluate(`(${ingest}.click(), true)`);
  await chooseFolder(
    desktop.session.display,
    'Choose a folder to ingest',
    `${desktop.session.home}/${FOLDER}`,
  );
  await desktop.window.waitFor(
    `${panel}?.querySelector('[role="alert"]')?.textContent.startsWith('No ingestable documents found in that folder')`,
  );
}

/** A `_blank` link to `address`, clicked, reaches the system's handler; the window keeps its page. */
async function blankLinkReachesTheSystem(address: string, link?: string) {
  const before = await desktop.window.evaluate<string>('location.href');
  const handed = desktop.session.openedAddresses().filter((a) => a === address).length;
  await desktop.window.evaluate(
    link
      ? `(${link}.click(), true)`
      : `(() => { const a = document.createElement('a'); a.href = ${text(address)}; a.target = '_blank'; a.textContent = 'Open'; document.body.append(a); a.click(); a.remove(); return true; })()`,
  );
  await expect
    .poll(() => desktop.session.openedAddresses().filter((a) => a === address).length)
    .toBe(handed + 1);
  expect(await desktop.window.evaluate<string>('location.href')).toBe(before);
}

const websiteLink = `[...document.querySelectorAll('a')].find((a) => a.textContent.trim() === 'Visit the Velbrook website')`;

test('after a sign-out and a sign-in with the password, in the same document, the page services work', async () => {
  const attorney = seedUser('u-attorney');
  await desktop.window.signInAs('u-attorney', '/cases/12?tab=Documents');
  await signOut();
  await mark('signed out');
  await blankLinkReachesTheSystem(WEBSITE, websiteLink);

  await signInWithPassword(attorney.email, attorney.password);
  await desktop.window.waitFor(accountMenu);
  await openInPage('/cases/12?tab=Documents');
  await folderIngestWorks();
  await blankLinkReachesTheSystem('https://velbrook.law/after-password');
  await stillOn('signed out');
});

test("after the identity provider's return, and after signing out of it, the page services work", async () => {
  await desktop.window.signInAs('u-attorney', '/cases');
  await signOut();
  await desktop.window.evaluate(`(${button('Continue with Google')}.click(), true)`);
  await desktop.window.waitFor(
    `location.href.startsWith(${text(`${IDP}/authorize`)}) && document.getElementById('email')`,
  );
  await desktop.window.evaluate(`(() => {
    document.getElementById('email').value = 'jordan.kim@gmail.com';
    setTimeout(() => document.querySelector('form').submit());
    return true;
  })()`);
  await desktop.window.waitFor(
    `location.origin === ${text(LOCAL_ORIGIN)} && [...document.querySelectorAll('h1')].some((h) => h.textContent === 'Cases')`,
  );
  await expect.poll(() => desktop.window.evaluate<string>('location.search')).toBe('');
  await mark('returned');
  await openInPage(`/cases/${caseFor('jordan.kim@gmail.com')}?tab=Documents`);
  await folderIngestWorks();
  await blankLinkReachesTheSystem('https://velbrook.law/after-google');
  await stillOn('returned');

  await signOut();
  await blankLinkReachesTheSystem(WEBSITE, websiteLink);
  // A reload stays signed out: neither session survived.
  await mark('signed out of the provider');
  await desktop.window.evaluate(`(setTimeout(() => location.reload()), true)`);
  await desktop.window.waitFor(`!window.__step && (${signInPage})`);
});

test('after a reload and after an address typed in, the page services work', async () => {
  await desktop.window.signInAs('u-attorney', '/cases/12?tab=Documents');
  await mark('before the reload');
  await desktop.window.evaluate(`(setTimeout(() => location.reload()), true)`);
  await desktop.window.waitFor(`!window.__step && document.readyState === 'complete'`);
  await folderIngestWorks();
  await blankLinkReachesTheSystem('https://velbrook.law/after-reload');

  // Typed as the address: the inspector's own navigation, not the page's.
  for (const [typed, shown] of [
    [LOCAL_ORIGIN, `${LOCAL_ORIGIN}/cases`],
    [`${LOCAL_ORIGIN}/`, `${LOCAL_ORIGIN}/cases`],
    [`${LOCAL_ORIGIN}/cases/12?tab=Documents`, `${LOCAL_ORIGIN}/cases/12?tab=Documents`],
  ] as const) {
    await mark(typed);
    await desktop.window.protocol('Page.navigate', { url: typed });
    await desktop.window.waitFor(
      `!window.__step && location.href === ${text(shown)} && document.readyState === 'complete'`,
    );
    await blankLinkReachesTheSystem(`https://velbrook.law/typed/${encodeURIComponent(typed)}`);
    if (!shown.includes('tab=Documents')) await openInPage('/cases/12?tab=Documents');
    await folderIngestWorks();
  }
});

const ENDED = 'Your session has ended. Sign in again to continue.';
/** The sign-in page with the notice of an ended session, at whatever address the window shows. */
const endedSignIn = `[...document.querySelectorAll('h1, h2')].some((h) => h.textContent === 'Welcome to Velbrook') && [...document.querySelectorAll('[role="status"]')].some((s) => s.textContent.includes(${text(ENDED)}))`;
const storedSession = `localStorage.getItem('kestrin_session')`;
const composer = `document.querySelector('textarea[aria-label="Message the case team"]')`;
const sendButton = `[...document.querySelectorAll('section[aria-label="Activity Thread"] button')].find((b) => b.textContent.trim() === 'Send')`;

async function send() {
  await desktop.window.waitFor(`${sendButton} && !${sendButton}.disabled`);
  await desktop.window.evaluate(`(${sendButton}.click(), true)`);
}

describe('a session the server no longer takes', () => {
  test('ends on the sign-in page at Send, in the same document, and signing in again keeps the message', async () => {
    const attorney = seedUser('u-attorney');
    const note = 'Scaffold photos are in the shared folder.';
    await desktop.window.signInAs('u-attorney', '/cases/6');
    await desktop.window.waitFor(composer);
    await type('textarea[aria-label="Message the case team"]', note);
    await mark('typed');
    // Ended elsewhere, as a sign-out in another window does.
    const refresh = await desktop.window.evaluate<string>(`JSON.parse(${storedSession}).refresh_token`);
    const ended = await fetch(`${BACKEND}/api/auth/logout`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ refresh_token: refresh }),
    });
    expect(ended.status).toBe(204);
    await send();
    await desktop.window.waitFor(endedSignIn);
    await stillOn('typed');
    expect(await desktop.window.evaluate(storedSession)).toBeNull();

    await signInWithPassword(attorney.email, attorney.password);
    await desktop.window.waitFor(`${composer}?.value === ${text(note)}`);
    await send();
    await desktop.window.waitFor(
      `[...document.querySelectorAll('[aria-label="Thread entries"] li')].some((li) => li.textContent.includes(${text(note)}))`,
    );
    const keys = (await requests((r) => r.method === 'POST' && r.path === '/api/cases/6/messages')).map(
      (r) => (r.body as { client_key: string }).client_key,
    );
    expect(keys).toEqual([keys[0], keys[0]]);
    await stillOn('typed');
  });

  test('ends on the sign-in page at a reload once the server forgot every session', async () => {
    await desktop.window.signInAs('u-attorney', '/cases/6');
    await desktop.window.waitFor(composer);
    await forgetSessions();
    await mark('before the reload');
    await desktop.window.evaluate(`(setTimeout(() => location.reload()), true)`);
    await desktop.window.waitFor(`!window.__step && (${endedSignIn})`);
    expect(await desktop.window.evaluate(storedSession)).toBeNull();
  });

  test('ends an identity-provider session the backend refuses on the sign-in page', async () => {
    await desktop.window.signInAs('u-attorney', '/cases');
    await signOut();
    await desktop.window.evaluate(`(${button('Continue with Google')}.click(), true)`);
    await desktop.window.waitFor(
      `location.href.startsWith(${text(`${IDP}/authorize`)}) && document.getElementById('email')`,
    );
    await desktop.window.evaluate(`(() => {
      document.getElementById('email').value = 'jordan.kim@gmail.com';
      setTimeout(() => document.querySelector('form').submit());
      return true;
    })()`);
    await desktop.window.waitFor(`location.origin === ${text(LOCAL_ORIGIN)} && (${accountMenu})`);
    await mark('returned');
    // The provider and the backend forget it, as a restart does: no fresh token comes.
    await forgetSessions();
    await openInPage(`/cases/${caseFor('jordan.kim@gmail.com')}`);
    await desktop.window.waitFor(endedSignIn);
    await stillOn('returned');
  });

  test('shows a user deactivated while their window is open the sign-in page, which refuses them', async () => {
    const attorney = seedUser('u-attorney');
    await desktop.window.signInAs('u-attorney', '/cases/12');
    await desktop.window.waitFor(accountMenu);
    const admin = (await loginAnswer('u-admin')).access_token as string;
    const deactivated = await fetch(`${BACKEND}/api/access/users/u-attorney`, {
      method: 'PATCH',
      headers: { authorization: `Bearer ${admin}`, 'content-type': 'application/json' },
      body: JSON.stringify({ is_active: false }),
    });
    expect(deactivated.status).toBe(200);
    await mark('deactivated');
    await openInPage('/cases/15');
    await desktop.window.waitFor(endedSignIn);
    await stillOn('deactivated');

    await signInWithPassword(attorney.email, attorney.password);
    await desktop.window.waitFor(
      `document.querySelector('[role="alert"]')?.textContent === 'This account has been deactivated. Contact your Velbrook administrator.'`,
    );
    expect(await desktop.window.evaluate(storedSession)).toBeNull();
  });
});
