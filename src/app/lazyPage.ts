import { createElement, lazy, type ComponentType, type LazyExoticComponent } from 'react';

type PageModule = { default: ComponentType };

/**
 * A page module loaded on first use. A load that failed is tried again the next time the
 * page renders (after its error boundary was reset by a change of address), instead of
 * staying failed until the whole page reloads.
 */
export function lazyPage(load: () => Promise<PageModule>): ComponentType {
  let current: LazyExoticComponent<ComponentType>;
  const fresh = () =>
    lazy(() =>
      load().catch((error: unknown) => {
        current = fresh();
        throw error;
      }),
    );
  current = fresh();
  return function LazyPage() {
    return createElement(current);
  };
}
