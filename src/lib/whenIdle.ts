// Work that can wait for the page to be idle: where the engine tells idleness (Chromium), when it
// is idle, but within a deadline; elsewhere (WebKit) after a short delay.
const IDLE_DEADLINE_MS = 2000;
const NO_IDLE_DELAY_MS = 800;

/** Runs `work` once, when the page is idle; gives the cancel for work no longer wanted. */
export function whenIdle(work: () => void): () => void {
  if (typeof requestIdleCallback === 'function') {
    const handle = requestIdleCallback(() => work(), { timeout: IDLE_DEADLINE_MS });
    return () => cancelIdleCallback(handle);
  }
  const handle = setTimeout(work, NO_IDLE_DELAY_MS);
  return () => clearTimeout(handle);
}
