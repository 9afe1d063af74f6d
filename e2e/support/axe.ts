// The automatic accessibility checks (axe) of a page.
import { readFileSync } from 'node:fs';
import type { Page } from 'playwright-core';

interface AxeResult {
  id: string;
  impact: string | null;
  help: string;
  nodes: { target: unknown[]; html: string; summary: string }[];
}

/** A finding a page keeps on purpose: one rule, on the elements whose markup matches. */
export interface AxeWaiver {
  rule: string;
  html: RegExp;
}

/** Every violation's rule id over a part of the page, the main area by default. */
export async function axeViolations(page: Page, selector = 'main'): Promise<string[]> {
  await page.addScriptTag({ path: 'node_modules/axe-core/axe.min.js' });
  return page.evaluate(async (scope) => {
    const axe = (
      window as unknown as { axe: { run: (context: unknown) => Promise<{ violations: { id: string }[] }> } }
    ).axe;
    const { violations } = await axe.run({ include: [document.querySelector(scope)!] });
    return violations.map((v) => v.id);
  }, selector);
}

let axeSource: string | null = null;

/**
 * The whole page's violations, checked from a script world of its own: the page's scripts and
 * its clock (paused by a test, say) do not reach it.
 */
async function pageViolations(page: Page): Promise<AxeResult[]> {
  axeSource ??= readFileSync('node_modules/axe-core/axe.min.js', 'utf8');
  const cdp = await page.context().newCDPSession(page);
  try {
    const { frameTree } = await cdp.send('Page.getFrameTree');
    const { executionContextId: contextId } = await cdp.send('Page.createIsolatedWorld', {
      frameId: frameTree.frame.id,
      worldName: 'accessibility-check',
    });
    await cdp.send('Runtime.evaluate', { expression: axeSource, contextId });
    const { result, exceptionDetails } = await cdp.send('Runtime.evaluate', {
      // Checked once what is moving in has come to rest: a toast fading in reads as faint.
      expression: `Promise.all(document.getAnimations()
        .filter((a) => a.playState === 'running' && Number.isFinite(a.effect?.getComputedTiming().endTime))
        .map((a) => a.finished.catch(() => null)))
        .then(() => axe.run(document, { resultTypes: ['violations'] })).then(({ violations }) =>
        violations.map(({ id, impact, help, nodes }) => ({ id, impact, help, nodes: nodes.map((n) => ({ target: n.target, html: n.html, summary: n.failureSummary ?? '' })) })))`,
      contextId,
      awaitPromise: true,
      returnByValue: true,
    });
    if (exceptionDetails)
      throw new Error(`axe failed: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value as AxeResult[];
  } finally {
    await cdp.detach();
  }
}

const BLOCKING = new Set(['critical', 'serious']);

/**
 * Fails when the whole page, as it stands, has a critical or serious violation; `state` names
 * what is on screen, for the message, and `waivers` the findings it keeps on purpose. Call it
 * where a test has brought a page state about.
 */
export async function expectAccessible(page: Page, state: string, waivers: AxeWaiver[] = []): Promise<void> {
  const blocking = (await pageViolations(page))
    .filter((v) => v.impact !== null && BLOCKING.has(v.impact))
    .map((v) => ({
      ...v,
      nodes: v.nodes.filter((n) => !waivers.some((w) => w.rule === v.id && w.html.test(n.html))),
    }))
    .filter((v) => v.nodes.length > 0);
  if (blocking.length === 0) return;
  const lines = blocking.map(
    (v) =>
      `  ${v.impact} ${v.id}: ${v.help}\n${v.nodes
        .map((n) => `    ${JSON.stringify(n.target)} ${n.summary.replace(/\s+/g, ' ')}`)
        .join('\n')}`,
  );
  throw new Error(`Accessibility violations on ${state}:\n${lines.join('\n')}`);
}
