// An assistant answer streaming into the chat panel beside the cases grid, in the desktop window
// and in Chromium app mode side by side on one virtual display (1400 by 900 each): the question
// is typed into the panel's composer and sent as a user would, and the answer (the local
// backend's own, its text repeated to 400 tokens) arrives at 200 tokens a second, paced by the
// clock in the page, so both engines get the same stream. Per round: the frames the page drew
// while the answer streamed (requestAnimationFrame, from the first token to half a second after
// the final answer was drawn), their rate, the longest gap and the gaps over 50 ms, and the time
// from the final event to the final answer standing in the thread. Rounds alternate between the engines;
// `BENCH_ROUNDS`, `BENCH_ENGINES` and `CHAT_BENCH_TOKENS` change what runs. Needs `dist/` built
// for the backend's port and `make desktop` (make bench builds both); run it on a network of its
// own.
import setup from '../e2e/support/global-setup';
import { onVirtualDisplay, type VirtualDisplay } from '../e2e/support/desktopWindow';
import {
  alternate,
  benchEngines,
  benchRounds,
  loadText,
  median,
  OPENERS,
  parkPointer,
  quantile,
  type Engine,
} from './support/sideBySide';

const TOKENS = Number(process.env.CHAT_BENCH_TOKENS) || 400;
const RATE = 200;
const ROUNDS = benchRounds(5);

// Installed before the page's scripts, so it stands alone: the answer stream's request goes to
// the backend as usual, and its answer comes back re-paced (its text repeated to `tokens` tokens,
// `rate` a second by the clock, several to a chunk when a timer fires late), with the frames
// recorded from the first token to half a second after the final answer was drawn.
function paceAnswers({ tokens, rate }: { tokens: number; rate: number }) {
  const AFTER_DONE_MS = 500;
  const figures = { frames: [] as number[], firstToken: 0, doneSent: 0, doneDrawn: 0, recordedUntil: 0 };
  Object.assign(window, { __stream: figures });
  const pageFetch = window.fetch.bind(window);
  const encoder = new TextEncoder();
  const block = (event: string, data: unknown) => `event: ${event}\ndata: ${JSON.stringify(data)}\n\n`;

  let recording = false;
  let last = 0;
  const frame = (now: number) => {
    if (last) figures.frames.push(now - last);
    last = now;
    if (recording) requestAnimationFrame(frame);
  };
  // Drawn once the streaming bubble has given way to the answer; the frames are recorded for
  // half a second more, so what the page draws after that frame (the rest of the answer, the
  // scroll to it) counts too.
  const watchDone = () => {
    const check = () => {
      if (document.querySelector('[role="log"] [aria-busy="true"]')) return requestAnimationFrame(check);
      requestAnimationFrame(() => {
        figures.doneDrawn = performance.now();
        setTimeout(() => {
          recording = false;
          figures.recordedUntil = performance.now();
        }, AFTER_DONE_MS);
      });
    };
    requestAnimationFrame(check);
  };

  window.fetch = async (input, init) => {
    const url = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
    if (!url.includes('/api/chat/stream')) return pageFetch(input, init);
    const answer = await pageFetch(input, init);
    const events = (await answer.text())
      .split('\n\n')
      .filter(Boolean)
      .map((text) => ({
        event: /^event: (.*)$/m.exec(text)?.[1] ?? '',
        data: JSON.parse(/^data: (.*)$/m.exec(text)?.[1] ?? 'null'),
      }));
    const done = events.find((e) => e.event === 'done')!.data as { full_text: string };
    const before = events.filter((e) => e.event !== 'token' && e.event !== 'done');
    // The answer's own words, each with the space after it, over and over.
    const words = done.full_text.match(/\S+\s*/g) ?? ['…'];
    const sent: string[] = [];
    const body = new ReadableStream<Uint8Array>({
      start(controller) {
        controller.enqueue(encoder.encode(before.map((e) => block(e.event, e.data)).join('')));
        const started = performance.now();
        const timer = setInterval(() => {
          const due = Math.min(tokens, Math.floor(((performance.now() - started) * rate) / 1000));
          let chunk = '';
          for (; sent.length < due;) {
            const word = words[sent.length % words.length]!;
            sent.push(word);
            chunk += block('token', { text: word });
          }
          if (chunk && !figures.firstToken) {
            figures.firstToken = performance.now();
            recording = true;
            requestAnimationFrame(frame);
          }
          if (sent.length >= tokens) {
            clearInterval(timer);
            chunk += block('done', { ...done, full_text: sent.join('') });
            figures.doneSent = performance.now();
            watchDone();
          }
          if (chunk) controller.enqueue(encoder.encode(chunk));
          if (figures.doneSent) controller.close();
        }, 1000 / rate);
      },
    });
    return new Response(body, { status: 200, headers: { 'content-type': 'text/event-stream' } });
  };
}

interface Figures {
  frames: number[];
  firstToken: number;
  doneSent: number;
  doneDrawn: number;
  recordedUntil: number;
}

interface Round {
  frames: number[];
  /** From the first token to the end of the recording. */
  seconds: number;
  doneToDrawn: number;
}

const PANEL = '[role="log"][aria-label="Conversation"], textarea[aria-label="Question for Ask Velbrook"]';

async function round(display: VirtualDisplay, engine: Engine): Promise<Round> {
  const session = await OPENERS[engine](display, {
    user: 'u-attorney',
    path: '/cases',
    bootstrap: `window.__name = (fn) => fn; (${paceAnswers.toString()})(${JSON.stringify({ tokens: TOKENS, rate: RATE })});`,
    ready: `document.querySelector('[role="table"] a[href^="/cases/"]') !== null`,
  });
  try {
    await parkPointer(display);
    await session.evaluate(
      `([...document.querySelectorAll('button[aria-pressed]')].find((b) => b.textContent.trim() === 'Chat').click(), true)`,
    );
    await session.waitFor(`document.querySelector(${JSON.stringify(PANEL)}) !== null`, 60_000);
    // Typed as a user would, then sent with the panel's own button.
    await session.evaluate(`(() => {
      const field = document.querySelector('textarea[aria-label="Question for Ask Velbrook"]');
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(field, 'What does the site safety plan say about harnesses?');
      field.dispatchEvent(new Event('input', { bubbles: true }));
      return true;
    })()`);
    await session.evaluate(
      `([...document.querySelectorAll('button')].find((b) => b.textContent.trim() === 'Send').click(), true)`,
    );
    await session.waitFor('window.__stream.recordedUntil > 0', 60_000 + (TOKENS / RATE) * 3000);
    const f = await session.evaluate<Figures>('window.__stream');
    return {
      frames: f.frames,
      seconds: (f.recordedUntil - f.firstToken) / 1000,
      doneToDrawn: f.doneDrawn - f.doneSent,
    };
  } finally {
    await session.close();
  }
}

function report(results: Record<Engine, Round[]>, loads: number[]) {
  const per = (engine: Engine) => {
    const rounds = results[engine];
    const fps = rounds.map((r) => r.frames.length / r.seconds);
    const longest = rounds.map((r) => Math.max(...r.frames));
    const over = rounds.map((r) => r.frames.filter((g) => g > 50).length);
    return { fps, longest, over, done: rounds.map((r) => r.doneToDrawn) };
  };
  const w = per('window');
  const c = per('chromium');
  const range = (values: number[], digits = 0) =>
    values.length
      ? `${median(values).toFixed(digits)} (${Math.min(...values).toFixed(digits)}–${Math.max(...values).toFixed(digits)})`
      : '—';
  const ratio = (a: number[], b: number[]) => {
    const r = median(a) / median(b);
    return Number.isFinite(r) ? r.toFixed(2) : '—';
  };
  console.log(
    `assistant answer, ${TOKENS} tokens at ${RATE} a second into the chat panel: ${results.window.length} rounds each; ${loadText(loads)}`,
  );
  console.log(
    `  frames a second while streaming (median of rounds, range): window ${range(w.fps)}, Chromium ${range(c.fps)}; ratio ${ratio(w.fps, c.fps)}`,
  );
  console.log(
    `  longest frame gap: window ${range(w.longest)} ms, Chromium ${range(c.longest)} ms; ratio ${ratio(w.longest, c.longest)}`,
  );
  console.log(`  frame gaps over 50 ms a round: window ${range(w.over)}, Chromium ${range(c.over)}`);
  const all = (engine: Engine) => results[engine].flatMap((r) => r.frames);
  console.log(
    `  frame gaps, all rounds (median / p95 / p99): window ${[0.5, 0.95, 0.99].map((q) => quantile(all('window'), q).toFixed(1)).join(' / ')} ms, Chromium ${[0.5, 0.95, 0.99].map((q) => quantile(all('chromium'), q).toFixed(1)).join(' / ')} ms`,
  );
  console.log(
    `  final event to the final answer drawn: window ${range(w.done)} ms, Chromium ${range(c.done)} ms`,
  );
}

const teardown = await setup();
try {
  await onVirtualDisplay(async (display) => {
    const { results, loads } = await alternate(ROUNDS, benchEngines(), (engine) => round(display, engine));
    report(results, loads);
  });
} finally {
  await teardown();
}
