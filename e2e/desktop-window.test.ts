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
