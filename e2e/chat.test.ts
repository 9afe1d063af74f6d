// The assistant's answer stream and chat store in a real page against the backend's own route:
// there is no chat view yet, so the page drives streamChat and the store through the harness.
import type { Browser, Page } from 'playwright-core';
import {
  heldStreams,
  releaseStreams,
  requests,
  resetBackend,
  setStreamSwitches,
  type StreamSwitches,
} from './support/backend';
import { launchBrowser } from './support/browser';
import { openHarnessPage, type HarnessChatState } from './support/libHarness';
import { CLIENT } from './support/ports';
import { seedUser } from './support/session';
import { buildPortfolio } from '../devbackend/src/seed/portfolio';
import users from '../devbackend/src/seed/users.json' with { type: 'json' };

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(() => resetBackend());

// A case of the first attorney's firm, which holds the seeded court and site documents.
const CASE_ID = buildPortfolio().find(
  (c) => c.firm_id === users.find((u) => u.id === 'u-attorney')!.org_id,
)!.id;
const QUESTION = 'How did the accident happen?';

/** Signs the page in as the first attorney and asks the question into the chat store. */
async function ask(page: Page): Promise<void> {
  await page.evaluate(
    async ({ email, password, caseId, query }) => {
      const { signInWithPassword, installFetchAuth, streamChat, useChatStore, chatStoreCallbacks } =
        window.lib;
      await signInWithPassword(email, password);
      installFetchAuth();
      const store = useChatStore.getState();
      store.addUserMessage(query);
      store.startStreaming();
      streamChat({ query, scope: 'within_case', case_id: caseId }, chatStoreCallbacks());
    },
    { ...seedUser('u-attorney'), caseId: CASE_ID, query: QUESTION },
  );
}

type Seen = Pick<HarnessChatState, 'messages' | 'isStreaming' | 'streamingText' | 'error'>;
const chat = (page: Page): Promise<Seen> =>
  page.evaluate(() => {
    const { messages, isStreaming, streamingText, error } = window.lib.useChatStore.getState();
    return { messages, isStreaming, streamingText, error };
  });

describe('assistant answers in the browser', () => {
  it('streams an answer on a case token by token and ends it with its citations', async () => {
    await setStreamSwitches({ holdAfterTokens: 4 });
    const { page, context } = await openHarnessPage(browser);
    await ask(page);
    // Held by the backend mid-answer: the first tokens are in the store, the answer is not.
    await expect.poll(heldStreams).toBe(1);
    await expect
      .poll(async () => (await chat(page)).streamingText.split(' ').length)
      .toBeGreaterThanOrEqual(4);
    await expect.poll(() => chat(page)).toMatchObject({ isStreaming: true, messages: [{ role: 'user' }] });
    await releaseStreams();
    await expect.poll(async () => (await chat(page)).isStreaming).toBe(false);
    const { messages, error } = await chat(page);
    const answer = messages.at(-1)!;
    expect(error).toBeNull();
    expect(answer.role).toBe('assistant');
    expect(answer.content).toMatch(/\[Doc #\d+ ch\. \d+ p\. \d+\]/);
    expect(answer.citations!.length).toBeGreaterThan(0);
    expect(answer.citations!.every((c) => typeof c.document_id === 'number' && c.quote)).toBe(true);
    const [sent] = await requests((r) => r.path === '/api/chat/stream');
    expect(sent).toMatchObject({
      origin: CLIENT,
      authorization: expect.stringMatching(/^Bearer /),
      body: {
        query: QUESTION,
        scope: 'within_case',
        case_id: CASE_ID,
        model: 'fast',
        response_mode: 'targeted',
      },
    });
    await context.close();
  });

  it.each<[string, StreamSwitches, string | null]>([
    // Held first: a stream that errors discards what the page has not read yet, so the drop comes
    // once the first tokens are in the store.
    [
      'dropped mid-stream',
      { holdAfterTokens: 3, dropAfterTokens: 3 },
      '[Answer interrupted before completion.]',
    ],
    [
      'failed by an error event',
      { errorAfterTokens: 3, errorMessage: 'Model unavailable' },
      '[Answer interrupted before completion.]',
    ],
    ['ended without its final blank line', { withoutFinalBlankLine: true }, null],
  ])('an answer %s ends as the stream says', async (_, switches, marker) => {
    await setStreamSwitches(switches);
    const { page, context } = await openHarnessPage(browser);
    await ask(page);
    if (switches.holdAfterTokens !== undefined) {
      await expect.poll(heldStreams).toBe(1);
      await expect.poll(async () => (await chat(page)).streamingText).not.toBe('');
      await releaseStreams();
    }
    await expect.poll(async () => (await chat(page)).isStreaming).toBe(false);
    const { messages, error } = await chat(page);
    const answer = messages.at(-1)!;
    if (marker) {
      // The partial answer stays, marked, without citations; the error shows under the thread.
      expect(answer.content!.endsWith(`\n\n${marker}`)).toBe(true);
      expect(answer.content!.length).toBeGreaterThan(marker.length + 2);
      expect(answer.citations).toEqual([]);
      expect(error).toEqual(switches.errorMessage ?? expect.any(String));
    } else {
      expect(error).toBeNull();
      expect(answer.citations!.length).toBeGreaterThan(0);
    }
    await context.close();
  });
});
