import { CONSOLE_VERSION } from '../model';

export function AdminHeader({ firmCount, email }: { firmCount: number | null; email: string }) {
  const tiles: Array<[string, string]> = [
    ['Defense Firms', firmCount === null ? '—' : String(firmCount)],
    ['Admin Account', email],
    ['Console Version', CONSOLE_VERSION],
    ['Security Scope', 'Governed Role'],
  ];
  return (
    <header className="mb-5">
      <span className="inline-block rounded-full bg-ink-900 px-2.5 py-0.5 text-kicker font-semibold tracking-[0.1em] text-ink-fill-foreground uppercase">
        Kestrin Re
      </span>
      <p className="mt-2 text-small font-medium tracking-[0.12em] text-ink-600 uppercase">
        Velbrook Administration Portal
      </p>
      <h1 className="mt-1 text-title font-semibold tracking-tight text-ink-900">
        System Operations &amp; Governance
      </h1>
      <p className="mt-1 max-w-3xl text-body text-ink-700">
        Manage defense firm memberships, user entitlements, API credentials, and intelligence silo
        infrastructure.
      </p>
      <dl className="mt-4 grid grid-cols-2 gap-3 md:grid-cols-4">
        {tiles.map(([label, value]) => (
          <div key={label} className="rounded-lg border border-kes-border-subtle bg-kes-surface px-3 py-2">
            <dt className="text-kicker font-semibold tracking-[0.08em] text-ink-600 uppercase">{label}</dt>
            <dd className="mt-0.5 truncate text-row font-medium text-ink-900">{value}</dd>
          </div>
        ))}
      </dl>
    </header>
  );
}
