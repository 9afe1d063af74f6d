// Helpers for tests that drive the mounted client through its own pages.
import type { Page } from 'playwright-core';
import { CLIENT } from './ports';
import { seedUser, type SeedUserId } from './session';

/** Signs in on the sign-in page with the seeded user's address as typed, and waits for the layout. */
export async function signInOnPage(page: Page, id: SeedUserId, typed?: string): Promise<void> {
  const { email, password } = seedUser(id);
  await page.getByLabel('Work email').fill(typed ?? email);
  await page.getByLabel('Password').fill(password);
  await page.getByRole('button', { name: 'Sign in' }).click();
  // The sign-in page has a banner of its own: the account menu shows only once signed in.
  await page
    .getByRole('banner')
    .getByRole('button', { name: /^Open account menu/ })
    .waitFor();
}

export const pathOf = (page: Page) => new URL(page.url()).pathname;

/** A first history entry of the client's origin that is not the application. */
export const BLANK_ENTRY = `${CLIENT}/favicon.svg`;

/** Moves the router as a link inside the page would, without reloading. */
export const navigateInPage = (page: Page, path: string) =>
  page.evaluate((to) => {
    window.history.pushState({}, '', to);
    window.dispatchEvent(new PopStateEvent('popstate'));
  }, path);
