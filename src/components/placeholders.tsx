import type { ReactNode } from 'react';

type Formatter = (value: never) => ReactNode;

function isEmpty(value: unknown): boolean {
  return value === null || value === undefined || value === '';
}

function Muted({ children }: { children: string }) {
  return <span className="text-ink-500 italic">{children}</span>;
}

function orPlaceholder(placeholder: string, value: unknown, format?: Formatter): ReactNode {
  if (isEmpty(value)) return <Muted>{placeholder}</Muted>;
  return format ? format(value as never) : (value as ReactNode);
}

/** The value (formatted when a formatter is given), or a muted "Not extracted". */
export function orNotExtracted<T>(value: T | null | undefined, format?: (value: T) => ReactNode): ReactNode {
  return orPlaceholder('Not extracted', value, format as Formatter | undefined);
}

/** The value (formatted when a formatter is given), or a muted "Not on file". */
export function orNotOnFile<T>(value: T | null | undefined, format?: (value: T) => ReactNode): ReactNode {
  return orPlaceholder('Not on file', value, format as Formatter | undefined);
}
