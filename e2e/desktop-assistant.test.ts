// The assistant in the real desktop window (WebKitGTK, on the shell's own origin): a question
// asked in the case sidecar streams its answer into the panel piece by piece, and the chat
// page's first answer moves its address to the conversation.
import { heldStreams, releaseStreams, requests, resetBackend, setStreamSwitches } from './support/backend';
import { desktopSessionForFile } from './support/desktopSession';
import { type DesktopWindow, LOCAL_ORIGIN } from './support/desktopWindow';

const desktop = desktopSessionForFile();
let window: DesktopWindow;
beforeAll(() => {
  window = desktop.window;
});
beforeEach(() => resetBackend());

const panel = `document.querySelector('section[aria-label="Ask Velbrook"]')`;
const input = `document.querySelector('textarea[aria-label="Question for Ask Velbrook"]')`;
const button = (name: string) =>
  `[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === ${JSON.stringify(name)})`;

/** Types the question as React reads it (the field's own setter and an input event), then Enter. */
const ask = (question: string) =>
  window.evaluate(`(() => {
    const field = ${input};
    Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(field, ${JSON.stringify(question)});
    field.dispatchEvent(new Event('input', { bubbles: true }));
    field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
    return true;
  })()`);

test('streams an answer into the case sidecar while it is still being written', async () => {
  await setStreamSwitches({ holdAfterTokens: 3 });
  await window.signInAs('u-attorney', '/cases/12?sidecar=ask');
  await window.waitFor(input);
  await ask('How did the accident happen?');
  await expect.poll(heldStreams).toBe(1);
  // Held by the backend after its first tokens: what shows arrived while the answer was open.
  await window.waitFor(`${panel}.textContent.includes('How the accident')`);
  await window.waitFor(button('Stop'));

  await releaseStreams();
  await window.waitFor(button('Send'));
  await window.waitFor(`${panel}.textContent.includes('How the accident happened')`);
  const [sent] = await requests((r) => r.method === 'POST' && r.path === '/api/chat/stream');
  expect(sent).toMatchObject({ origin: LOCAL_ORIGIN, body: { scope: 'within_case', case_id: 12 } });
});

test('moves the chat page’s address to the conversation of its first answer', async () => {
  await window.signInAs('u-attorney', '/chat');
  await window.waitFor(input);
  await ask('Which cases plead 240(1) claims?');
  await window.waitFor(`/^\\/chat\\/[0-9a-f-]{36}$/.test(location.pathname)`);
  await window.waitFor(`document.body.textContent.includes('Across your portfolio')`);
});
