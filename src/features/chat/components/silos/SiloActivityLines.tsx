import type { SiloActivity } from '../../model';

/** One line per silo lookup of the answer in progress, from "querying…" to its summary. */
export function SiloActivityLines({ activity }: { activity: readonly SiloActivity[] }) {
  if (activity.length === 0) return null;
  return (
    <ul aria-label="Silo activity" className="mb-1.5 flex flex-col gap-0.5 text-mono-xs text-kes-muted">
      {activity.map((entry, index) => {
        const running = entry.status === 'running';
        return (
          <li key={`${entry.silo ?? ''}-${entry.tool ?? ''}-${index}`} className="flex items-center gap-1.5">
            <span
              aria-hidden="true"
              className={`inline-block h-1.5 w-1.5 rounded-full bg-kes-accent ${running ? 'animate-pulse' : ''}`}
            />
            <span className="font-medium text-kes-ink">{String(entry.silo ?? '')}</span>
            <span>{running ? 'querying…' : entry.summary || 'done'}</span>
          </li>
        );
      })}
    </ul>
  );
}
