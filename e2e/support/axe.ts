// The automatic accessibility checks (axe) of a page.
import type { Page } from 'playwright-core';

interface AxeResult {
  id: string;
  impact: string | null;
  help: string;
  nodes: { target: unknown[] }[];
}

type AxeWindow = Window & {
  axe?: { run: (context: unknown, options?: unknown) => Promise<{ violations: AxeResult[] }> };
};

async function runAxe(page: Page, scope: string | null): Promise<AxeResult[]> {
  if (!(await page.evaluate(() => 'axe' in window)))
    await page.addScriptTag({ path: 'node_modules/axe-core/axe.min.js' });
  return page.evaluate(async (selector) => {
    const axe = (window as AxeWindow).axe!;
    const context = selector === null ? document : { include: [document.querySelector(selector)!] };
    const { violations } = await axe.run(context, { resultTypes: ['violations'] });
    return violations.map(({ id, impact, help, nodes }) => ({
      id,
      impact,
      help,
      nodes: nodes.map((n) => ({ target: n.target })),
    }));
  }, scope);
}

/** Every violation's rule id over a part of the page, the main area by default. */
export async function axeViolations(page: Page, selector = 'main'): Promise<string[]> {
  return (await runAxe(page, selector)).map((v) => v.id);
}

const BLOCKING = new Set(['critical', 'serious']);

/**
 * Fails when the whole page, as it stands, has a critical or serious violation; `state` names
 * what is on screen, for the message. Call it where a test has brought a page state about.
 */
export async function expectAccessible(page: Page, state: string): Promise<void> {
  const blocking = (await runAxe(page, null)).filter((v) => v.impact !== null && BLOCKING.has(v.impact));
  if (blocking.length === 0) return;
  const lines = blocking.map(
    (v) =>
      `  ${v.impact} ${v.id}: ${v.help}\n${v.nodes.map((n) => `    ${JSON.stringify(n.target)}`).join('\n')}`,
  );
  throw new Error(`Accessibility violations on ${state}:\n${lines.join('\n')}`);
}
