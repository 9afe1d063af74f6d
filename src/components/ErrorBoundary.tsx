import { Component, type ErrorInfo, type ReactNode } from 'react';
import { IconSet } from './icons';

export interface ErrorBoundaryProps {
  children: ReactNode;
  /** A caught error is dropped when this changes (the page's location, say). */
  resetKey?: unknown;
}

interface State {
  error: unknown;
  caughtAt: unknown;
}

export const FALLBACK_ERROR_TEXT = 'An unexpected error occurred';

function messageOf(error: unknown): string {
  const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  return message || FALLBACK_ERROR_TEXT;
}

/** Catches a rendering failure of its page, so the header and footer stay usable. */
export class ErrorBoundary extends Component<ErrorBoundaryProps, State> {
  state: State = { error: null, caughtAt: undefined };

  static getDerivedStateFromError(error: unknown): Partial<State> {
    return { error: error ?? new Error(FALLBACK_ERROR_TEXT) };
  }

  static getDerivedStateFromProps(props: ErrorBoundaryProps, state: State): Partial<State> | null {
    if (state.error === null) return state.caughtAt === props.resetKey ? null : { caughtAt: props.resetKey };
    return state.caughtAt === props.resetKey ? null : { error: null, caughtAt: props.resetKey };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error('ErrorBoundary caught:', error, info.componentStack);
  }

  render() {
    if (this.state.error === null) return this.props.children;
    return (
      <div
        role="alert"
        className="flex h-full w-full flex-col items-center justify-center gap-3 p-8 text-center"
      >
        <span className="flex h-12 w-12 items-center justify-center rounded-full bg-denied-faint text-denied">
          <IconSet.TriangleAlert aria-hidden="true" className="h-6 w-6" />
        </span>
        <h2 className="text-lead font-semibold text-ink-900">Something went wrong</h2>
        <p className="max-w-md text-ui text-ink-600">{messageOf(this.state.error)}</p>
        <button
          type="button"
          onClick={() => window.location.reload()}
          className="mt-2 rounded-md bg-ink-900 px-4 py-2 text-ui font-medium text-ink-fill-foreground"
        >
          Reload
        </button>
      </div>
    );
  }
}
