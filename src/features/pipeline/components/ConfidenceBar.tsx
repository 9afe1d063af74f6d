/** A confidence from 0 to 1 as a bar (green above 0.8, amber above 0.5, else red) and a percentage. */
export function ConfidenceBar({ value, label }: { value: number; label: string }) {
  const percent = Math.round(Math.min(1, Math.max(0, value)) * 100);
  const tone = value > 0.8 ? 'bg-granted' : value > 0.5 ? 'bg-partial' : 'bg-denied';
  return (
    <span className="inline-flex items-center gap-2">
      <span
        role="meter"
        aria-label={label}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={percent}
        className="h-1.5 w-16 overflow-hidden rounded-full bg-hairline-track"
      >
        <span className={`block h-full ${tone}`} style={{ width: `${percent}%` }} />
      </span>
      <span className="font-mono text-mono-xs text-kes-muted">{percent}%</span>
    </span>
  );
}
