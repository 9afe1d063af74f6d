// The assistant's answer stream read into the chat store: 20,000 tokens at 200 events per second,
// in headless Chromium and in the desktop window (WebKitGTK). The page runs the client's own
// streamChat and store (through the test harness) over a stream generated in the page at that
// rate, so what is measured is the parsing, the callbacks and the store updates, not the network.
// Per run: long tasks (Chromium only; WebKit reports none), the gaps between animation frames,
// and the time from the final event entering the stream to the answer standing in the store.
// Needs `dist/` and `build/desktop` built for the e2e backend port (make bench builds them).
import setup from '../e2e/support/global-setup';
import { launchBrowser } from '../e2e/support/browser';
import { DesktopWindow, desktopBuilt, VirtualDisplay } from '../e2e/support/desktopWindow';
import { harnessClassicScript, openHarnessPage } from '../e2e/support/libHarness';

const TOKENS = Number(process.env.CHAT_BENCH_TOKENS) || 20_000;
const RATE = 200;

interface Figures {
  /** Frame gaps of the same page left idle beforehand, for what the machine alone causes. */
  idleGaps: number[];
  /** From a chunk entering the stream to the reader asking for the next: its handling. */
  chunkHandling: number[];
  tokens: number;
  seconds: number;
  storeUpdates: number;
  textLength: number;
  longTasks: number[];
  frameGaps: number[];
  doneToStoreMs: number;
}

interface ChatLib {
  streamChat(request: object, callbacks: object): { abort(): void };
  chatStoreCallbacks(options: object): object;
  useChatStore: {
    getState(): {
      addUserMessage(text: string): void;
      startStreaming(): void;
      messages: { content?: string }[];
    };
    subscribe(listener: () => void): () => void;
  };
}

// Runs in the page, so it must stand alone.
async function streamInPage({
  tokens,
  rate,
  idleMs,
}: {
  tokens: number;
  rate: number;
  idleMs: number;
}): Promise<Figures> {
  const lib = (window as unknown as { lib: ChatLib }).lib;
  const idleGaps: number[] = [];
  await new Promise<void>((resolve) => {
    let previous = 0;
    const until = performance.now() + idleMs;
    const idle = (now: number) => {
      if (previous) idleGaps.push(now - previous);
      previous = now;
      if (now < until) requestAnimationFrame(idle);
      else resolve();
    };
    requestAnimationFrame(idle);
  });
  const encoder = new TextEncoder();
  const words = [
    'Section ',
    '240(1) ',
    'liability ',
    'turns ',
    'on ',
    'the ',
    '“ladder” ',
    '— ',
    '[Doc #12 p. 3] ',
  ];
  const sentWords: string[] = [];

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

  let doneQueuedAt = 0;
  const chunkHandling: number[] = [];
  let queuedAt: number | null = null;
  // Events leave at the rate by the clock, several in one chunk when a timer fires late.
  const body = new ReadableStream<Uint8Array>(
    {
      // Asked for after the reader has handled what it had (the queue holds nothing ahead).
      pull() {
        if (queuedAt !== null) chunkHandling.push(performance.now() - queuedAt);
        queuedAt = null;
      },
      start(controller) {
        const started = performance.now();
        let sent = 0;
        const timer = setInterval(() => {
          const due = Math.min(tokens, Math.floor(((performance.now() - started) * rate) / 1000));
          let chunk = '';
          for (; sent < due; sent++) {
            const word = words[sent % words.length]!;
            sentWords.push(word);
            chunk += `event: token\ndata: ${JSON.stringify({ text: word })}\n\n`;
          }
          if (sent >= tokens) {
            clearInterval(timer);
            chunk += `event: done\ndata: ${JSON.stringify({ full_text: sentWords.join(''), citations: [] })}\n\n`;
            doneQueuedAt = performance.now();
          }
          if (chunk) {
            controller.enqueue(encoder.encode(chunk));
            queuedAt = performance.now();
          }
          if (doneQueuedAt) controller.close();
        }, 1000 / rate);
      },
    },
    { highWaterMark: 0 },
  );
  const pageFetch = window.fetch;
  window.fetch = async () => new Response(body, { headers: { 'content-type': 'text/event-stream' } });

  let storeUpdates = 0;
  const unsubscribe = lib.useChatStore.subscribe(() => (storeUpdates += 1));
  const store = lib.useChatStore.getState();
  store.addUserMessage('benchmark');
  store.startStreaming();
  const started = performance.now();
  const doneAt = await new Promise<number>((resolve, reject) => {
    const callbacks = lib.chatStoreCallbacks({ afterDone: () => resolve(performance.now()) });
    lib.streamChat(
      { query: 'benchmark' },
      { ...callbacks, onError: (error: Error) => reject(new Error(`stream failed: ${error.message}`)) },
    );
  });
  const seconds = (performance.now() - started) / 1000;
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  measuring = false;
  unsubscribe();
  window.fetch = pageFetch;
  return {
    idleGaps,
    chunkHandling,
    tokens,
    seconds,
    storeUpdates,
    textLength: lib.useChatStore.getState().messages.at(-1)?.content?.length ?? 0,
    longTasks,
    frameGaps,
    doneToStoreMs: doneAt - doneQueuedAt,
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
    `  ${f.tokens} tokens in ${f.seconds.toFixed(1)} s (${(f.tokens / f.seconds).toFixed(0)} events/s), ${f.storeUpdates} store updates, answer of ${f.textLength} characters`,
  );
  console.log(
    `  long tasks over 50 ms: ${f.longTasks.length}${f.longTasks.length ? `, longest ${Math.max(...f.longTasks).toFixed(0)} ms` : ''}`,
  );
  console.log(`  chunk handling: ${spread(f.chunkHandling)}`);
  console.log(`  frame gaps while streaming: ${spread(f.frameGaps)}`);
  console.log(`  frame gaps of the idle page: ${spread(f.idleGaps)}`);
  console.log(`  final event queued to answer in the store: ${f.doneToStoreMs.toFixed(1)} ms`);
}

/** Hands the harness to the window in pieces (one inspector message cannot carry it whole). */
async function loadHarness(desktop: DesktopWindow) {
  const code = await harnessClassicScript();
  const PIECE = 64 * 1024;
  await desktop.evaluate(`(window.__harness = '', true)`);
  for (let at = 0; at < code.length; at += PIECE)
    await desktop.evaluate(`(window.__harness += ${JSON.stringify(code.slice(at, at + PIECE))}, true)`);
  await desktop.evaluate(`((0, eval)(window.__harness), delete window.__harness, true)`);
}

const args = { tokens: TOKENS, rate: RATE, idleMs: 20_000 };
const teardown = await setup();
try {
  const browser = await launchBrowser();
  const { page } = await openHarnessPage(browser);
  await page.evaluate('window.__name = (fn) => fn;');
  report('Chromium (headless)', await page.evaluate(streamInPage, args));
  await browser.close();

  if (desktopBuilt()) {
    const display = await VirtualDisplay.start();
    const desktop = await DesktopWindow.launch(display);
    try {
      await desktop.evaluate('(window.__name = (fn) => fn, true)');
      await loadHarness(desktop);
      const timeoutMs = (TOKENS / RATE) * 1000 * 3 + 60_000;
      report(
        'desktop window (WebKitGTK)',
        await desktop.evaluate<Figures>(`(${streamInPage.toString()})(${JSON.stringify(args)})`, timeoutMs),
      );
    } finally {
      await desktop.close();
      await display.stop();
    }
  } else console.log('desktop window: skipped, build/desktop is missing (make desktop)');
} finally {
  await teardown();
}
