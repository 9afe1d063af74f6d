// From start to a usable page, in the desktop window (WebKitGTK under Xvfb, from process start)
// and in headless Chromium (from navigation): the first paint (the splash), "Checking session…"
// if it shows, the sign-in form painted and its fonts in, and, signed in with a session kept in
// the profile, the cases grid painted with its rows; with the gaps between animation frames
// meanwhile (WebKit reports no long tasks). The window's first themed pixel is measured by
// `build/desktop/bench/startup_bench` (it reads the screen). Needs `dist/` built for the e2e
// backend port and `make desktop` (make bench builds both).
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import setup from '../e2e/support/global-setup';
import { launchBrowser } from '../e2e/support/browser';
import { DesktopWindow, onVirtualDisplay } from '../e2e/support/desktopWindow';
import { CLIENT } from '../e2e/support/ports';
import { loginAnswer, signInAs } from '../e2e/support/session';

const ROUNDS = Number(process.env.STARTUP_BENCH_ROUNDS) || 7;

// Installed in the page as early as the engine allows (before the page's scripts in Chromium; as
// soon as the inspector reaches the page in the window), so it must stand alone. Records, in
// epoch milliseconds, the frame after each milestone was first in the document, and the gaps
// between animation frames until the last one.
const OBSERVE = `(() => {
  if (window.__boot) return true;
  const epoch = () => performance.timeOrigin + performance.now();
  const boot = { installed: epoch(), marks: {}, gaps: [], early: {} };
  window.__boot = boot;
  const afterPaint = (done) => requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = done;
    channel.port2.postMessage(0);
  });
  const milestones = {
    checking: () => [...document.querySelectorAll('[role="status"]')].some((e) => e.textContent.includes('Checking session')),
    signin: () => document.querySelector('form[aria-label="Sign in"] button[type="submit"]'),
    grid: () => document.querySelector('[role="table"][aria-label="Cases"] [role="row"] a[href^="/cases/"]'),
  };
  const check = () => {
    for (const [name, present] of Object.entries(milestones)) {
      if (boot.marks[name] !== undefined || boot.early[name] || !present()) continue;
      boot.early[name] = true;
      afterPaint(() => (boot.marks[name] = epoch()));
    }
  };
  check();
  // Present before the observer came: the time is an upper bound.
  for (const name of Object.keys(boot.early)) boot.early[name] = 'before observing';
  new MutationObserver(check).observe(document, { childList: true, subtree: true, characterData: true });
  let last = 0;
  const frame = (now) => {
    if (last) boot.gaps.push(now - last);
    last = now;
    if (boot.gaps.length < 2000) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  return true;
})()`;

interface Boot {
  installed: number;
  marks: Record<string, number>;
  gaps: number[];
  early: Record<string, true | string>;
}

const RESULT = `(() => ({
  boot: window.__boot,
  origin: performance.timeOrigin,
  paint: (performance.getEntriesByType('paint').find((e) => e.name === 'first-contentful-paint') || {}).startTime ?? null,
  resources: performance.getEntriesByType('resource').map((e) => ({ name: e.name, start: e.startTime, end: e.responseEnd })),
}))()`;

interface Result {
  boot: Boot;
  origin: number;
  paint: number | null;
  resources: { name: string; start: number; end: number }[];
}

interface Round {
  firstPaint: number;
  checking: number | null;
  usable: number;
  fontsIn: number | null;
  identitySdk: number | null;
  longestGap: number;
  gapsOver50: number;
}

/** Milestones relative to `zero` (epoch ms): process start in the window, navigation in Chromium. */
function round(result: Result, zero: number, milestone: 'signin' | 'grid'): Round {
  const at = (epoch: number) => epoch - zero;
  const fromOrigin = (t: number) => at(result.origin + t);
  const fonts = result.resources.filter((r) => r.name.endsWith('.woff2'));
  const sdk = result.resources.find((r) => r.name.includes('/identitySdk-'));
  const usableAt = result.boot.marks[milestone]!;
  return {
    firstPaint: result.paint === null ? NaN : fromOrigin(result.paint),
    checking: result.boot.marks.checking === undefined ? null : at(result.boot.marks.checking),
    usable: at(usableAt),
    fontsIn: fonts.length ? fromOrigin(Math.max(...fonts.map((f) => f.end))) : null,
    identitySdk: sdk ? fromOrigin(sdk.end) : null,
    // Frames until the page was usable: the boot's own work, not what follows.
    longestGap: Math.max(0, ...gapsUntil(result.boot, usableAt)),
    gapsOver50: gapsUntil(result.boot, usableAt).filter((g) => g > 50).length,
  };
}

function gapsUntil(boot: Boot, until: number): number[] {
  const out: number[] = [];
  let t = boot.installed;
  for (const gap of boot.gaps) {
    t += gap;
    if (t > until) break;
    out.push(gap);
  }
  return out;
}

const median = (values: number[]) => {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)]! : NaN;
};
const ms = (v: number) => (Number.isFinite(v) ? `${v.toFixed(0)} ms` : '—');

function report(label: string, rounds: Round[], milestone: string) {
  const pick = (f: (r: Round) => number | null) => median(rounds.map((r) => f(r) ?? NaN));
  const checking = rounds.filter((r) => r.checking !== null).length;
  console.log(`${label} (median of ${rounds.length})`);
  console.log(`  first contentful paint (the splash): ${ms(pick((r) => r.firstPaint))}`);
  console.log(
    `  "Checking session…" shown in ${checking} of ${rounds.length} rounds${checking ? `, at ${ms(pick((r) => r.checking))}` : ''}`,
  );
  console.log(
    `  ${milestone} painted: ${ms(pick((r) => r.usable))} (${rounds.map((r) => r.usable.toFixed(0)).join(', ')})`,
  );
  console.log(
    `  identity SDK arrived: ${ms(pick((r) => r.identitySdk))}; last font arrived: ${ms(pick((r) => r.fontsIn))}`,
  );
  console.log(
    `  frame gaps until then: longest ${ms(pick((r) => r.longestGap))}, over 50 ms: ${pick((r) => r.gapsOver50)}`,
  );
}

async function chromium() {
  const browser = await launchBrowser();
  for (const signedIn of [false, true]) {
    const rounds: Round[] = [];
    for (let i = 0; i < ROUNDS; i++) {
      const context = await browser.newContext({
        viewport: { width: 1400, height: 900 },
        serviceWorkers: 'block',
      });
      if (signedIn) await signInAs(context, 'u-admin');
      await context.addInitScript(OBSERVE);
      const page = await context.newPage();
      await page.goto(`${CLIENT}/${signedIn ? 'cases' : ''}`);
      const milestone = signedIn ? 'grid' : 'signin';
      await page.waitForFunction(
        `window.__boot && window.__boot.marks.${milestone} !== undefined`,
        undefined,
        {
          timeout: 60_000,
        },
      );
      const result = (await page.evaluate(RESULT)) as Result;
      rounds.push(round(result, result.origin, milestone));
      await context.close();
    }
    report(
      `Chromium (headless), from navigation, ${signedIn ? 'signed in, /cases' : 'signed out'}`,
      rounds,
      signedIn ? 'cases grid with rows' : 'sign-in form',
    );
  }
  await browser.close();
}

async function desktop() {
  await onVirtualDisplay(async (display) => {
    for (const signedIn of [false, true]) {
      const rounds: Round[] = [];
      const earlyRounds: string[] = [];
      // A profile of its own, kept between rounds as a user's later starts keep it.
      const dataHome = mkdtempSync(join(tmpdir(), 'velbrook-bench-'));
      const primer = await DesktopWindow.launch(display, { dataHome });
      if (signedIn) {
        const session = JSON.stringify(await loginAnswer('u-admin'));
        await primer.evaluate(`(localStorage.setItem('kestrin_session', ${JSON.stringify(session)}), true)`);
      }
      await primer.close();
      const milestone = signedIn ? 'grid' : 'signin';
      for (let i = 0; i < ROUNDS; i++) {
        const window = await DesktopWindow.launch(display, { dataHome, early: true });
        await window.evaluate(OBSERVE);
        // Signed in, the shell opens "/" and the client's landing sends an administrator to the cases.
        await window.waitFor(`window.__boot && window.__boot.marks.${milestone} !== undefined`, 60_000);
        const result = await window.evaluate<Result>(RESULT);
        const early = Object.entries(result.boot.early).filter(([, v]) => v !== true);
        if (early.length) earlyRounds.push(early.map(([k]) => k).join(', '));
        rounds.push(round(result, window.startedAt, milestone));
        await window.close();
      }
      rmSync(dataHome, { recursive: true, force: true });
      report(
        `desktop window, from process start, ${signedIn ? 'signed in (session in the profile)' : 'signed out'}`,
        rounds,
        signedIn ? 'cases grid with rows' : 'sign-in form',
      );
      if (earlyRounds.length)
        console.log(`  present before the observer (upper bounds): ${earlyRounds.join('; ')}`);
    }
  });
}

const teardown = await setup();
try {
  await chromium();
  await desktop();
} finally {
  await teardown();
}
