import { IconSet } from '../../../components/icons';

const ROWS = [
  ['Accident & equipment', 'Mapped'],
  ['Project parties & contracts', 'Connected'],
  ['Medical & damages', 'Source-linked'],
] as const;

/** A static card of a made-up matter, so the sign-in page shows what the workspace holds. */
export function DemoMatterCard() {
  return (
    <div className="mx-auto w-full max-w-[460px]">
      <p className="font-mono text-kicker tracking-[0.14em] text-ink-500 uppercase">
        Purpose-built for Scaffold Law defense
      </p>
      <h2 className="mt-3 text-display leading-tight font-semibold tracking-tight">
        One body of law. The entire defense intelligence record.
      </h2>
      <div className="mt-8 rounded-xl border border-hairline-pane bg-bg p-5 shadow-sm">
        <div className="flex items-start justify-between gap-3">
          <div>
            <p className="font-mono text-badge tracking-[0.12em] text-ink-500 uppercase">Matter overview</p>
            <p className="mt-1 text-lead font-semibold">Halloran v. Northgate Builders Corp.</p>
          </div>
          <span className="shrink-0 rounded-full bg-accent-soft px-2.5 py-1 text-caption text-accent">
            Scaffold Law · Active
          </span>
        </div>
        <div className="mt-5 rounded-lg border border-hairline-row p-4">
          <div className="flex items-center justify-between text-ui">
            <span className="font-medium">Plaintiff claim investigation</span>
            <span className="text-granted">Full claim mapped</span>
          </div>
          <p className="mt-2 text-small text-ink-500">Claims alleged</p>
          <p className="text-ui">Labor Law § 240(1) · § 241(6)</p>
          <ul className="mt-3 space-y-1.5">
            {ROWS.map(([label, state]) => (
              <li key={label} className="flex items-center justify-between text-meta">
                <span className="flex items-center gap-1.5">
                  <IconSet.Check aria-hidden="true" className="h-3.5 w-3.5 text-granted" />
                  {label}
                </span>
                <span className="text-ink-600">{state}</span>
              </li>
            ))}
          </ul>
        </div>
        <div className="mt-3 rounded-lg border border-hairline-row p-4">
          <p className="text-ui font-medium">Full judicial intelligence silo</p>
          <p className="mt-1 text-meta text-ink-600">
            Assigned judge, motion outcomes, controlling decisions, and appellate treatment.
          </p>
          <p className="mt-2 text-small text-accent">Cited · Source-linked</p>
        </div>
        <div className="mt-3 rounded-lg border border-hairline-row p-4">
          <p className="text-ui font-medium">Full defense network record</p>
          <p className="mt-1 text-meta text-ink-600">
            Carriers, counsel, experts, providers, firms, and recurring participants.
          </p>
          <p className="mt-2 text-small text-granted">Activated</p>
        </div>
      </div>
      <p className="mt-3 text-mono-xs text-ink-500">Synthetic demonstration matter</p>
    </div>
  );
}
