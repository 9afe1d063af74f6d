// The small pieces the workbench's lists are made of.
import type { ReactNode } from 'react';
import type { UseQueryResult } from '@tanstack/react-query';
import { panelButtonClass } from './parts';

export interface RowButtonProps {
  children: ReactNode;
  /** The accessible name, naming the row it acts on. */
  label?: string;
  title?: string;
  disabled?: boolean;
  onClick: () => void;
}

export function RowButton({ children, label, title, disabled = false, onClick }: RowButtonProps) {
  return (
    <button
      type="button"
      onClick={onClick}
      disabled={disabled}
      title={title}
      aria-label={label}
      className={panelButtonClass}
    >
      {children}
    </button>
  );
}

/** A list's loading line or its read error, in place of the list; null once it has data. */
export function QueryStatus({ query, loading }: { query: UseQueryResult<unknown, Error>; loading: string }) {
  if (query.isPending) return <p className="text-meta text-kes-muted">{loading}</p>;
  if (query.isError)
    return (
      <p role="alert" className="text-meta text-denied">
        Error: {query.error.message}
      </p>
    );
  return null;
}
