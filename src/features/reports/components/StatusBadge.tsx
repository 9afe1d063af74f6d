import { statusBadge, type Tone } from '../model';

const TONES: Record<Tone, string> = {
  green: 'bg-granted/10 text-granted',
  amber: 'bg-partial/10 text-partial',
  red: 'bg-denied-soft text-denied',
  neutral: 'bg-bg-muted text-ink-500',
};

/** The run's status as a small coloured badge; unknown statuses read "—". */
export function StatusBadge({ status }: { status: unknown }) {
  const { text, tone } = statusBadge(status);
  return (
    <span
      className={`inline-flex shrink-0 items-center rounded-full px-2 py-0.5 text-mono-xs font-medium ${TONES[tone]}`}
    >
      {text}
    </span>
  );
}
