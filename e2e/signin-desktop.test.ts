// Signing in through the identity provider and out again in the real desktop window: the
// provider's pages are on the web, the application on the shell's own scheme, and each step
// must come back to the application's origin.
import { resetBackend } from './support/backend';
import { DesktopWindow, LOCAL_ORIGIN, VirtualDisplay } from './support/desktopWindow';
import { IDP } from './support/ports';

let display: VirtualDisplay;
let window: DesktopWindow;
beforeAll(async () => {
  display = await VirtualDisplay.start();
  window = await DesktopWindow.launch(display);
});
afterAll(async () => {
  await window?.close();
  await display?.stop();
});
beforeEach(() => resetBackend());

const button = (name: string) =>
  `[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === ${JSON.stringify(name)})`;
const signInPage = `location.origin === ${JSON.stringify(LOCAL_ORIGIN)} && ${button('Continue with Google')}`;

test('signs a Google user in through the identity provider and out again, ending on the sign-in page', async () => {
  await window.waitFor(signInPage, 30_000);
  await window.evaluate(`${button('Continue with Google')}.click()`);
  await window.waitFor(
    `location.href.startsWith(${JSON.stringify(`${IDP}/authorize`)}) && document.getElementById('email')`,
    30_000,
  );
  await window.evaluate(`(() => {
    document.getElementById('email').value = 'jordan.kim@gmail.com';
    setTimeout(() => document.querySelector('form').submit());
    return true;
  })()`);
  await window.waitFor(
    `location.origin === ${JSON.stringify(LOCAL_ORIGIN)} && [...document.querySelectorAll('h1')].some((h) => h.textContent === 'Cases')`,
    30_000,
  );
  await expect.poll(() => window.evaluate<string>('location.search')).toBe('');

  await window.evaluate(
    `[...document.querySelectorAll('button')].find((b) => b.textContent.includes('Open account menu')).click()`,
  );
  await window.waitFor(button('Sign out'));
  await window.evaluate(`${button('Sign out')}.click()`);
  await window.waitFor(signInPage, 30_000);
  // A reload stays signed out: neither session survived.
  await window.evaluate(`(setTimeout(() => location.reload()), true)`);
  await window.waitFor(signInPage, 30_000);
}, 180_000);
