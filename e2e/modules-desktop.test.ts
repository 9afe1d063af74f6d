// Run documents downloaded in the real desktop window land in the user's downloads folder under
// the name the page gives them. The window runs with a home folder of its own, so the test never
// writes into a real one.
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { unzipSync } from 'fflate';
import { resetBackend } from './support/backend';
import { desktopSessionForFile } from './support/desktopSession';
import type { DesktopWindow } from './support/desktopWindow';

// Without a user-dirs file the shell saves into "<home>/Downloads".
const desktop = desktopSessionForFile();
let window: DesktopWindow;
let home: string;
beforeAll(() => {
  window = desktop.window;
  home = desktop.session.home;
});
beforeEach(() => resetBackend());

const downloaded = () => {
  try {
    return readdirSync(join(home, 'Downloads')).filter((name) => name.endsWith('.docx'));
  } catch {
    return [];
  }
};

/** Clicks the download button of the history row of the given template, once that row is drawn. */
async function clickDownload(title: string) {
  const button = `[...document.querySelectorAll('[aria-label="Workflow runs"] li')]
    .find((li) => li.textContent.includes(${JSON.stringify(title)}))
    ?.querySelector('button[title="Download as Word Document"]')`;
  await window.waitFor(button);
  await window.evaluate(`(${button}.click(), true)`);
}

test('saves a run’s Word document under its header’s name, and under a name of its own without one', async () => {
  await window.signInAs('u-attorney', '/cases/12?tab=Modules');
  await window.waitFor(`document.querySelector('[aria-label="Workflow runs"] li') !== null`);

  await clickDownload('Summary Judgment Motion');
  await expect.poll(downloaded).toEqual(['Motion Draft.docx']);
  await clickDownload('Discovery Demand');
  await expect.poll(downloaded).toContainEqual(expect.stringMatching(/^Discovery Demand_Run_\d+\.docx$/));

  for (const name of downloaded()) {
    const files = unzipSync(new Uint8Array(readFileSync(join(home, 'Downloads', name))));
    expect(Object.keys(files)).toContain('word/document.xml');
  }
});
