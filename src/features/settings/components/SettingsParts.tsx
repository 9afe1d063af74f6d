// The pieces the settings sections are made of.
import type { ComponentType, ReactNode } from 'react';
import { IconSet } from '../../../components/icons';

/** A section's card, named for assistive technology by `label`. */
export function SettingsCard({ label, children }: { label: string; children: ReactNode }) {
  return (
    <section
      aria-label={label}
      className="rounded-xl border border-kes-border-subtle bg-kes-surface p-5 shadow-sm"
    >
      {children}
    </section>
  );
}

export const sectionTitleClass =
  'flex flex-wrap items-center gap-2 text-section-title font-semibold tracking-[-0.01em] text-ink-900';

/** A section card headed by its title, with an optional line of introduction. */
export function SettingsSection({
  title,
  intro,
  children,
}: {
  title: string;
  intro?: ReactNode;
  children: ReactNode;
}) {
  return (
    <SettingsCard label={title}>
      <h2 className={sectionTitleClass}>{title}</h2>
      {intro && <p className="mt-1 text-ui text-ink-700">{intro}</p>}
      {children}
    </SettingsCard>
  );
}

export interface Tile {
  title: string;
  text: string;
  Icon: ComponentType<{ className?: string; 'aria-hidden'?: boolean | 'true' }>;
}

/** A row of small feature tiles: a title with its icon over one line of text. */
export function Tiles({ tiles, className = '' }: { tiles: readonly Tile[]; className?: string }) {
  return (
    <ul className={`grid gap-3 sm:grid-cols-3 ${className}`}>
      {tiles.map(({ title, text, Icon }) => (
        <li key={title} className="rounded-lg bg-bg-muted p-3">
          <p className="flex items-center gap-1.5 text-ui font-semibold text-ink-900">
            <Icon aria-hidden="true" className="h-4 w-4 text-accent" />
            {title}
          </p>
          <p className="mt-1 text-meta text-ink-700">{text}</p>
        </li>
      ))}
    </ul>
  );
}

export function ErrorLine({ message }: { message: string }) {
  return (
    <p role="alert" className="mt-3 flex items-start gap-1.5 text-ui text-denied">
      <IconSet.CircleAlert aria-hidden="true" className="mt-0.5 h-4 w-4 shrink-0" />
      <span>{message}</span>
    </p>
  );
}

export const buttonClass =
  'inline-flex items-center justify-center gap-1.5 rounded-md border border-kes-border px-3 py-1.5 text-ui font-medium text-ink-900 hover:bg-bg-hover focus-visible:outline-2 focus-visible:outline-accent disabled:cursor-not-allowed disabled:opacity-50';

export const primaryButtonClass =
  'inline-flex items-center justify-center gap-1.5 rounded-md bg-ink-900 px-3 py-1.5 text-ui font-medium text-ink-fill-foreground hover:opacity-90 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-accent disabled:cursor-not-allowed disabled:opacity-50';

export const inputClass =
  'min-w-0 flex-1 rounded-md border border-hairline-input bg-kes-surface px-2.5 py-1.5 text-ui text-ink-900 placeholder:text-ink-500 focus-visible:outline-2 focus-visible:outline-accent';
