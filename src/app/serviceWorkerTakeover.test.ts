// @vitest-environment jsdom
import { reloadWhenServiceWorkerReplaced } from './serviceWorkerTakeover';

/** Just enough of a service-worker container: a controller and its change event. */
function fakeContainer(controlled: boolean) {
  const target = new EventTarget() as EventTarget & { controller: object | null };
  target.controller = controlled ? {} : null;
  return target as unknown as ServiceWorkerContainer;
}

describe('reloadWhenServiceWorkerReplaced', () => {
  it.each([
    ['a controlled page whose worker is replaced', true, 1, 1],
    ['a controlled page replaced twice before the reload lands', true, 2, 1],
    ['an uncontrolled page taken over by its first worker', false, 1, 0],
    ['an uncontrolled page taken over, then replaced', false, 2, 1],
    ['a page whose worker never changes', true, 0, 0],
  ])('%s', (_what, controlled, changes, reloads) => {
    const container = fakeContainer(controlled);
    const reload = vi.fn();
    reloadWhenServiceWorkerReplaced(container, reload);
    for (let i = 0; i < changes; i += 1) container.dispatchEvent(new Event('controllerchange'));
    expect(reload).toHaveBeenCalledTimes(reloads);
  });

  it('does nothing where the browser offers no service workers', () => {
    expect(() => reloadWhenServiceWorkerReplaced(undefined, vi.fn())).not.toThrow();
  });
});
