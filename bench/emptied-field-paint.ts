// What the desktop window lays out and paints for each key typed into a text field, read from
// WebKit's own inspector timeline: the cases page's search field, then the same keys in a page
// holding nothing but a bare <input>. Emptying a field, and the first key typed into a field that
// was emptied, lay out the whole document and repaint the whole view, whatever the page holds;
// every other key lays out and paints the field alone. Not timed: it prints rectangles.
// `npx tsx bench/emptied-field-paint.ts` on a network of its own (scripts/own-network.sh), after
// `npm run build` and `make desktop`.
import setup from '../e2e/support/global-setup';
import { onVirtualDisplay, DesktopWindow } from '../e2e/support/desktopWindow';
import { raiseWindowOf } from './support/sideBySide';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);
const KEYS = ['o', 'r', 'BackSpace', 'BackSpace', 'o', 'BackSpace'];
const FIELD = 'input[aria-label="Search cases"]';
const BARE_PAGE = `(document.body.innerHTML = '<input aria-label="Search cases" style="margin:40px">', true)`;

interface TimelineRecord {
  type: string;
  data?: { clip?: number[]; root?: number[] };
  children?: TimelineRecord[];
}

// A quad's left, top, right and bottom.
const box = (quad: number[]) => [quad[0], quad[1], quad[4], quad[5]].map(Math.round).join(',');

async function typeAndRecord(window: DesktopWindow, env: NodeJS.ProcessEnv, label: string) {
  await window.evaluate(`(document.querySelector(${JSON.stringify(FIELD)}).focus(), true)`);
  const records: TimelineRecord[] = [];
  const stop = window.onEvent((method, params) => {
    if (method === 'Timeline.eventRecorded') records.push(params.record as TimelineRecord);
  });
  await window.protocol('Timeline.enable');
  console.log(label);
  for (const key of KEYS) {
    records.length = 0;
    await window.protocol('Timeline.start');
    await run('xdotool', ['key', key], { env });
    // The field's frame, and the list's that follows it, are done well within this.
    await new Promise((done) => setTimeout(done, 400));
    await window.protocol('Timeline.stop');
    const value = await window.evaluate<string>(`document.querySelector(${JSON.stringify(FIELD)}).value`);
    const layouts: string[] = [];
    const paints: string[] = [];
    const walk = (record: TimelineRecord) => {
      if (record.type === 'Layout' && record.data?.root) layouts.push(box(record.data.root));
      if (record.type === 'Paint' && record.data?.clip) paints.push(box(record.data.clip));
      record.children?.forEach(walk);
    };
    records.forEach(walk);
    console.log(
      `  ${key.padEnd(9)} → "${value}": layout roots ${layouts.join(' ') || '-'}; painted ${paints.join(' ') || '-'}`,
    );
  }
  await window.protocol('Timeline.disable');
  stop();
}

process.env.DEVBACKEND_PORTFOLIO_SIZE ??= '500';
const teardown = await setup();
try {
  await onVirtualDisplay(async (display) => {
    const window = await DesktopWindow.launch(display);
    try {
      await window.signInAs('u-admin', '/cases');
      await window.waitFor(`document.querySelector('[role="table"] a[href^="/cases/"]') !== null`, 60_000);
      await raiseWindowOf(display, window.pid);
      const env = { ...process.env, ...display.env };
      await typeAndRecord(window, env, 'the cases page, 1400 by 900 (left,top,right,bottom)');
      await window.evaluate(BARE_PAGE);
      await typeAndRecord(window, env, 'a bare <input> alone in the page');
    } finally {
      await window.close();
    }
  });
} finally {
  await teardown();
}
