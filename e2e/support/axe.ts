// The automatic accessibility checks (axe) over a part of the page, the main area by default.
import type { Page } from 'playwright-core';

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
