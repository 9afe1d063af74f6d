// @vitest-environment jsdom
import { makeOthersInert, STAYS_REACHABLE } from './modalFocus';

/** A page like the application's: the app's tree and the toast host under one root. */
function page(): Record<string, HTMLElement> {
  document.body.innerHTML = `
    <div id="root">
      <div id="app"><header id="banner"></header><main id="main"><aside id="dialog"></aside><p id="canvas"></p></main></div>
      <div id="toasts" ${STAYS_REACHABLE}><section id="toast-list"></section></div>
    </div>
    <div id="portal"><div id="portal-dialog"></div></div>
    <nav id="already"></nav>`;
  document.getElementById('already')!.inert = true;
  return new Proxy({} as Record<string, HTMLElement>, {
    get: (_, id) => document.getElementById(String(id))!,
  });
}

// jsdom keeps `inert` as a plain property, so it is read as one.
const inertIds = () =>
  [...document.querySelectorAll<HTMLElement>('*')]
    .filter((el) => el.inert)
    .map((el) => el.id)
    .sort();

describe('the page around a dialog', () => {
  it.each([
    ['a panel inside the application', 'dialog', ['already', 'banner', 'canvas', 'portal']],
    ['a dialog portalled beside the root', 'portal-dialog', ['already', 'app']],
  ])('is inert around %s, leaving the toast host reachable', (_, dialogId, inert) => {
    const el = page();
    const undo = makeOthersInert(el[dialogId]!);
    expect(inertIds()).toEqual(inert);
    for (let node: HTMLElement | null = el['toast-list']!; node; node = node.parentElement)
      expect(node.inert).toBeFalsy();
    undo();
    // Only the marks it made are taken back.
    expect(inertIds()).toEqual(['already']);
  });
});
