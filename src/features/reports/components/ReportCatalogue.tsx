import type { ReportTemplate } from '../model';

export interface ReportCatalogueProps {
  templates: ReportTemplate[];
  selectedId: string | null;
  onSelect: (id: string) => void;
}

/** The left pane: one button per template, the selected one highlighted. */
export function ReportCatalogue({ templates, selectedId, onSelect }: ReportCatalogueProps) {
  return (
    <nav
      aria-label="Report templates"
      className="w-[300px] min-w-[260px] shrink-0 overflow-auto border-r border-hairline-pane p-4"
    >
      <div className="mb-3 flex items-center gap-2">
        <h2 className="text-section-title font-semibold tracking-tight text-ink-900">Reports</h2>
        <span className="rounded-full bg-accent-soft px-1.5 py-0.5 text-badge font-medium text-accent">
          Beta
        </span>
      </div>
      <ul className="space-y-1">
        {templates.map((template, index) => {
          const selected = template.id === selectedId;
          return (
            <li key={`${index}:${template.id}`}>
              <button
                type="button"
                aria-pressed={selected}
                onClick={() => onSelect(template.id)}
                className={`w-full rounded-md px-3 py-2.5 text-left focus-visible:outline-2 focus-visible:outline-accent ${
                  selected ? 'bg-accent-faint ring-1 ring-accent-soft-border' : 'hover:bg-bg-hover'
                }`}
              >
                <span className="block font-medium text-ink-900">{template.title}</span>
                {template.description && (
                  <span className="mt-0.5 line-clamp-2 block text-meta text-ink-600">
                    {template.description}
                  </span>
                )}
                <span className="mt-1 block font-mono text-caption text-ink-500">
                  {template.scope} · {template.columns.length} cols
                </span>
              </button>
            </li>
          );
        })}
      </ul>
    </nav>
  );
}
