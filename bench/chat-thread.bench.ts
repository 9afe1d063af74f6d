// The thread view drawing a streamed answer: 4,000 tokens at 200 per second into the chat store
// with the client's `ChatMessageList` mounted (through the answers harness), in headless Chromium
// and in the desktop window (WebKitGTK). The answer holds paragraphs, lists, fenced code with
// blank lines inside and citation markers, so the finished blocks, the open fence held in the
// tail and the chips of the final answer are all exercised. Per run: long tasks (Chromium only;
// WebKit reports none), the gaps between animation frames while streaming and of the idle page,
// the cost of each token's redraw, and the time from the final answer entering the store to its
// chips standing in the thread.
// Needs `dist/` and `build/desktop` built for the e2e backend port (make bench builds them).
import { canSeeCase } from '../devbackend/src/store/access';
import { seedState } from '../devbackend/src/store/state';
import setup from '../e2e/support/global-setup';
import { launchBrowser, openPage } from '../e2e/support/browser';
import { DesktopWindow, desktopBuilt, VirtualDisplay } from '../e2e/support/desktopWindow';
import { loadAnswersHarness, serveAnswersHarness } from '../e2e/support/answersHarness';
import { CLIENT } from '../e2e/support/ports';
import { signInAs } from '../e2e/support/session';

const TOKENS = Number(process.env.CHAT_BENCH_TOKENS) || 4_000;
const RATE = 200;
const seed = seedState();
const attorney = seed.users.find((u) => u.id === 'u-attorney')!;
// A case of the attorney's; the thread reads nothing of it while streaming.
const CASE_ID = seed.cases.find((c) => canSeeCase(seed, attorney, c))!.id;

interface Figures {
  idleGaps: number[];
  /** From a token entering the store to the frame after its redraw. */
  tokenToFrame: number[];
  tokens: number;
  seconds: number;
  textLength: number;
  blocks: number;
  longTasks: number[];
  frameGaps: number[];
  finalToChipsMs: number;
  chips: number;
}

interface ThreadStore {
  getState(): {
    addUserMessage(text: string): void;
    startStreaming(): void;
    appendToken(text: string): void;
    finishStreaming(answer: object): void;
    clearChat(): void;
  };
}

// Runs in the page, so it must stand alone.
async function renderInPage({
  tokens,
  rate,
  idleMs,
}: {
  tokens: number;
  rate: number;
  idleMs: number;
}): Promise<Figures> {
  const store = (window as unknown as { answersHarness: { useChatStore: ThreadStore } }).answersHarness
    .useChatStore;
  const nextFrame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));
  const idleGaps: number[] = [];
  for (let previous = await nextFrame(), until = previous + idleMs; previous < until;) {
    const now = await nextFrame();
    idleGaps.push(now - previous);
    previous = now;
  }
  // A repeating answer of about 40 tokens a paragraph: prose with markers, a list, and a fence
  // whose blank line keeps it in the tail until it closes.
  const pattern = [
    'Section ',
    '240(1) ',
    'liability ',
    'turns ',
    'on ',
    'the ',
    '“ladder” ',
    '[Doc #12 p. 3] ',
    'and ',
    'the ',
    '**foreman’s** ',
    'account ',
    '[Doc #15 ch. 2 p. 7].',
    '\n\n',
    '- ',
    'the ',
    'hoist ',
    'log ',
    '[Doc #18]',
    '\n',
    '- ',
    'the ',
    'safety ',
    'plan',
    '\n\n',
    '```',
    'text',
    '\n',
    'LINE 1',
    '\n\n',
    'LINE 2',
    '\n',
    '```',
    '\n\n',
  ];
  const sent: string[] = [];

  const frameGaps: number[] = [];
  let measuring = true;
  let last = 0;
  const frame = (now: number) => {
    if (last) frameGaps.push(now - last);
    last = now;
    if (measuring) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  const longTasks: number[] = [];
  try {
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) longTasks.push(entry.duration);
    }).observe({ type: 'longtask' });
  } catch {
    // WebKit has no long-task entries; the frame gaps stand for them there.
  }

  const state = store.getState();
  state.clearChat();
  state.addUserMessage('benchmark');
  state.startStreaming();
  const tokenToFrame: number[] = [];
  const started = performance.now();
  await new Promise<void>((resolve) => {
    let count = 0;
    const timer = setInterval(() => {
      const due = Math.min(tokens, Math.floor(((performance.now() - started) * rate) / 1000));
      const at = performance.now();
      for (; count < due; count++) {
        const word = pattern[count % pattern.length]!;
        sent.push(word);
        store.getState().appendToken(word);
      }
      requestAnimationFrame(() => tokenToFrame.push(performance.now() - at));
      if (count >= tokens) {
        clearInterval(timer);
        resolve();
      }
    }, 1000 / rate);
  });
  const seconds = (performance.now() - started) / 1000;
  const log = document.querySelector('[role="log"]')!;
  const blocks = log.querySelectorAll('p, li, pre').length;
  const text = sent.join('');
  const markers = (text.match(/\[Doc #/g) ?? []).length;
  const finalAt = performance.now();
  store.getState().finishStreaming({
    full_text: text,
    citations: [
      { document_id: 12, page: 3, quote: 'The ladder slipped.' },
      { document_id: 15, chunk_index: 2, page: 7, quote: 'I told him to tie it off.' },
      { document_id: 18, quote: 'Hoist inspected.' },
    ],
  });
  // Chips in list items and paragraphs only: the markers are outside code.
  let chips = 0;
  while ((chips = log.querySelectorAll('button[data-doc-id]').length) < markers) await nextFrame();
  const finalToChipsMs = performance.now() - finalAt;
  await nextFrame();
  measuring = false;
  return {
    idleGaps,
    tokenToFrame,
    tokens,
    seconds,
    textLength: text.length,
    blocks,
    longTasks,
    frameGaps,
    finalToChipsMs,
    chips,
  };
}

function spread(values: number[]): string {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? 0;
  const over = sorted.filter((v) => v > 50).length;
  return `median ${at(0.5).toFixed(1)} ms, p99 ${at(0.99).toFixed(1)} ms, max ${(sorted.at(-1) ?? 0).toFixed(1)} ms, ${over} over 50 ms (of ${sorted.length})`;
}

function report(where: string, f: Figures) {
  console.log(where);
  console.log(
    `  ${f.tokens} tokens in ${f.seconds.toFixed(1)} s, answer of ${f.textLength} characters, ${f.blocks} blocks drawn while streaming`,
  );
  console.log(
    `  long tasks over 50 ms: ${f.longTasks.length}${f.longTasks.length ? `, longest ${Math.max(...f.longTasks).toFixed(0)} ms` : ''}`,
  );
  console.log(`  token to next frame: ${spread(f.tokenToFrame)}`);
  console.log(`  frame gaps while streaming: ${spread(f.frameGaps)}`);
  console.log(`  frame gaps of the idle page: ${spread(f.idleGaps)}`);
  console.log(`  final answer to its ${f.chips} chips drawn: ${f.finalToChipsMs.toFixed(1)} ms`);
}

const args = { tokens: TOKENS, rate: RATE, idleMs: 20_000 };
const timeoutMs = (TOKENS / RATE) * 1000 * 3 + 120_000;
const teardown = await setup();
try {
  const browser = await launchBrowser();
  const { page } = await openPage(browser, {
    viewport: { width: 1400, height: 900 },
    serviceWorkers: 'block',
  });
  await signInAs(page.context(), 'u-attorney');
  await page.goto(`${CLIENT}/cases`);
  await page.getByRole('banner').waitFor();
  await loadAnswersHarness(page);
  await page.evaluate((id) => window.answersHarness.mount(id), CASE_ID);
  await page.evaluate('window.__name = (fn) => fn;');
  report('Chromium (headless)', await page.evaluate(renderInPage, args));
  await browser.close();

  if (desktopBuilt()) {
    const harness = await serveAnswersHarness();
    const display = await VirtualDisplay.start();
    const desktop = await DesktopWindow.launch(display);
    try {
      await desktop.signInAs('u-attorney', '/cases');
      await desktop.waitFor(`document.querySelector('[role="row"]') !== null`, 60_000);
      await desktop.evaluate(
        `import(${JSON.stringify(harness.url)}).then((m) => { window.answersHarness = m; m.mount(${CASE_ID}); return true; })`,
      );
      await desktop.evaluate('(window.__name = (fn) => fn, true)');
      report(
        'desktop window (WebKitGTK)',
        await desktop.evaluate<Figures>(`(${renderInPage.toString()})(${JSON.stringify(args)})`, timeoutMs),
      );
    } finally {
      await desktop.close();
      await display.stop();
      harness.server.close();
    }
  } else console.log('desktop window: skipped, build/desktop is missing (make desktop)');
} finally {
  await teardown();
}
