/**
 * A new release's service worker takes over open pages at once and drops the old release's
 * modules from its cache, so a page still running the old release would fail on its next
 * lazily loaded view. Such a page reloads once, into the new release, when a worker replaces
 * the one that controlled it. The first worker taking control of an uncontrolled page is not
 * a new release and changes nothing.
 */
export function reloadWhenServiceWorkerReplaced(
  container: ServiceWorkerContainer | undefined = 'serviceWorker' in navigator
    ? navigator.serviceWorker
    : undefined,
  reload: () => void = () => window.location.reload(),
): void {
  if (!container) return;
  let controlled = container.controller !== null;
  let reloading = false;
  container.addEventListener('controllerchange', () => {
    if (controlled && !reloading) {
      reloading = true;
      reload();
    }
    controlled = true;
  });
}
