// The built client in the real desktop window, against the test backend: what the browser
// tests check in Chromium has to hold in WebKitGTK on the shell's own origin too.
import { resetBackend } from './support/backend';
import { DesktopWindow, VirtualDisplay } from './support/desktopWindow';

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

test('signs in from the local origin and lists the cases from the backend', async () => {
  await window.signInAs('u-attorney', '/cases');
  await window.waitFor(`[...document.querySelectorAll('h1')].some((h) => h.textContent === 'Cases')`);
  await window.waitFor(`document.querySelector('[role="row"]') !== null`);
  expect(await window.evaluate<string>('location.origin')).toBe('kestrin://localhost');
});

describe('the administration console in the window', () => {
  const button = (name: string) =>
    `[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === ${JSON.stringify(name)})`;
  const token = `document.querySelector('[data-testid="issued-key-token"]')?.textContent ?? ''`;

  test('issues an operator key, copies it to the clipboard and forgets it after "Done"', async () => {
    await window.signInAs('u-admin', '/admin');
    await window.waitFor(button('API & Keys'));
    await window.evaluate(`${button('API & Keys')}.click()`);
    await window.waitFor(`document.querySelector('input[aria-label="New operator key label"]')`);
    // React reads a typed value through the input's own setter and an input event.
    await window.evaluate(`(() => {
      const input = document.querySelector('input[aria-label="New operator key label"]');
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, 'Desktop digest');
      input.dispatchEvent(new Event('input', { bubbles: true }));
      return true;
    })()`);
    await window.waitFor(`!${button('Issue operator key')}.disabled`);
    await window.evaluate(`${button('Issue operator key')}.click()`);
    await window.waitFor(`${token}.startsWith('vbk_')`);
    const issued = await window.evaluate<string>(token);

    await window.evaluate(`${button('Copy API key')}.click()`, 30_000, { userGesture: true });
    await window.waitFor(
      `[...document.querySelectorAll('[data-sonner-toast]')].some((t) => t.textContent.includes('API key copied'))`,
    );
    expect(
      await window.evaluate<string>('navigator.clipboard.readText()', 30_000, { userGesture: true }),
    ).toBe(issued);

    await window.evaluate(`${button('Done — I stored the key safely')}.click()`);
    await window.waitFor(`!document.querySelector('[data-testid="issued-key-token"]')`);
    const kept = await window.evaluate<string>(
      'document.documentElement.outerHTML + JSON.stringify({ ...localStorage, ...sessionStorage })',
    );
    expect(kept).not.toContain(issued);
    expect(kept).toContain(issued.slice(0, 12));
  });
});
