import type { SiloDirective } from '../../model';

export function SiloDirectivesTab({
  directives,
  loading,
}: {
  directives: SiloDirective[];
  loading: boolean;
}) {
  if (loading) return <p className="text-kes-muted">Loading Orvane cross-silo directives…</p>;
  if (directives.length === 0)
    return (
      <div>
        <p className="font-medium text-kes-ink">No active directives</p>
        <p className="text-kes-muted">
          Orvane cross-silo directives generated during synthesis will appear here.
        </p>
      </div>
    );
  return (
    <ul className="flex flex-col gap-2">
      {directives.map((d, index) => (
        <li key={`${String(d.id ?? index)}`} className="rounded-md border border-kes-border-subtle p-2.5">
          <p className="flex items-center justify-between gap-2 text-caption text-kes-muted">
            <span className="font-medium uppercase">{d.directive_type || 'Directive'}</span>
            <span>Priority: {d.priority || 'Normal'}</span>
          </p>
          <p className="mt-0.5 font-medium text-kes-ink">{d.title || d.description}</p>
          {d.description && <p className="text-kes-muted">{d.description}</p>}
        </li>
      ))}
    </ul>
  );
}
