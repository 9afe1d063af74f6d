// The pieces every console section is made of.
import type { ReactNode } from 'react';
import { IconSet } from '../../../components/icons';
import { ROLE_OPTIONS } from '../model';

export function AdminSectionHeader({ title, count, id }: { title: string; count?: number; id?: string }) {
  return (
    <h2
      id={id}
      className="mb-3 flex items-center gap-2 text-ui font-semibold tracking-[0.08em] text-ink-900 uppercase"
    >
      <span className="[font-variant-caps:all-small-caps]">{title}</span>
      {count !== undefined && (
        <span className="rounded-full bg-bg-muted px-2 py-0.5 font-mono text-caption tracking-normal text-ink-700 normal-case">
          {count}
        </span>
      )}
    </h2>
  );
}

export function AdminLoading({ label }: { label: string }) {
  return (
    <p role="status" className="flex items-center gap-2 py-3 text-ui text-ink-600">
      <IconSet.Loader2 aria-hidden="true" className="h-4 w-4 animate-spin" />
      {label}
    </p>
  );
}

export function AdminErrorRow({ message, onRetry }: { message: string; onRetry?: () => void }) {
  return (
    <div role="alert" className="flex flex-wrap items-center gap-3 py-2 text-ui text-denied">
      <span>{message}</span>
      {onRetry && (
        <button
          type="button"
          onClick={onRetry}
          className="rounded-md border border-denied-soft px-2 py-0.5 text-small font-medium hover:bg-denied-faint"
        >
          Retry
        </button>
      )}
    </div>
  );
}

/** A section's card; `id` lets the page scroll to it. */
export function AdminCard({ id, children, label }: { id?: string; label: string; children: ReactNode }) {
  return (
    <section
      id={id}
      aria-label={label}
      className="rounded-xl border border-kes-border-subtle bg-kes-surface p-5 shadow-sm"
    >
      {children}
    </section>
  );
}

export function Spinner() {
  return <IconSet.Loader2 aria-hidden="true" className="h-3.5 w-3.5 animate-spin" />;
}

export const buttonClass =
  'inline-flex items-center gap-1.5 rounded-md border border-kes-border px-3 py-1.5 text-ui font-medium text-ink-900 hover:bg-bg-hover disabled:cursor-not-allowed disabled:opacity-50';

export const primaryButtonClass =
  'inline-flex items-center gap-1.5 rounded-md bg-ink-900 px-3 py-1.5 text-ui font-medium text-ink-fill-foreground hover:opacity-90 disabled:cursor-not-allowed disabled:opacity-50';

export const dangerButtonClass =
  'inline-flex items-center gap-1.5 rounded-md bg-denied px-3 py-1.5 text-ui font-medium text-denied-fill-foreground hover:opacity-90 disabled:cursor-not-allowed disabled:opacity-50';

export const inputClass =
  'rounded-md border border-hairline-input bg-kes-surface px-2.5 py-1.5 text-ui text-ink-900 placeholder:text-ink-500';

const tableClass = 'w-full border-collapse text-left text-ui';
const headCellClass =
  'border-b border-hairline-row px-2 py-1.5 text-kicker font-semibold tracking-[0.06em] text-ink-600 uppercase';
export const cellClass = 'border-b border-hairline-row px-2 py-1.5 align-middle';

export function StatusText({ active, on, off }: { active: boolean; on: string; off: string }) {
  return <span className={active ? 'font-medium text-granted' : 'text-ink-500'}>{active ? on : off}</span>;
}

/** A console table: its column heads, and the empty-list text across all columns when `empty` is set. */
export function AdminTable({
  columns,
  empty,
  children,
}: {
  columns: readonly string[];
  empty: string | null;
  children: ReactNode;
}) {
  return (
    <div className="overflow-x-auto">
      <table className={tableClass}>
        <thead>
          <tr>
            {columns.map((h) => (
              <th key={h} scope="col" className={headCellClass}>
                {h}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {empty !== null && (
            <tr>
              <td colSpan={columns.length} className="px-2 py-3 text-ink-600">
                {empty}
              </td>
            </tr>
          )}
          {children}
        </tbody>
      </table>
    </div>
  );
}

/** "— No firm", then every firm by name, valued by id. */
export function FirmOptions({ firms }: { firms: readonly { id: number; name: string }[] }) {
  return (
    <>
      <option value="">— No firm</option>
      {firms.map((firm) => (
        <option key={firm.id} value={String(firm.id)}>
          {firm.name}
        </option>
      ))}
    </>
  );
}

export function RoleOptions() {
  return ROLE_OPTIONS.map((role) => (
    <option key={role} value={role}>
      {role}
    </option>
  ));
}
