import { createElement, lazy, type ComponentType, type LazyExoticComponent } from 'react';
import { useLocation } from 'react-router';

type PageModule = { default: ComponentType };

interface Slot {
  page: LazyExoticComponent<ComponentType>;
  failed: boolean;
  /** The address on which the failure was shown; another address loads afresh. */
  failedOn: string | null;
}

/**
 * A page module loaded on first use. A failed load stays failed on the address where it
 * failed (its error boundary shows it), and is tried again on the next address, so one
 * network hiccup does not break the page until the whole client reloads.
 */
export function lazyPage(load: () => Promise<PageModule>): ComponentType {
  const slot: Slot = { page: lazy(() => attempt()), failed: false, failedOn: null };
  const attempt = () =>
    load().catch((error: unknown) => {
      slot.failed = true;
      throw error;
    });
  return function LazyPage() {
    const { key } = useLocation();
    retryOn(slot, key, attempt);
    return createElement(slot.page);
  };
}

function retryOn(slot: Slot, key: string, attempt: () => Promise<PageModule>): void {
  if (!slot.failed) return;
  if (slot.failedOn === null) slot.failedOn = key;
  else if (slot.failedOn !== key) {
    slot.page = lazy(attempt);
    slot.failed = false;
    slot.failedOn = null;
  }
}
