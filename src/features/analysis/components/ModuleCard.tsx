import type { ReactNode } from 'react';
import { IconSet } from '../../../components/icons';
import type { ModuleIcon, PracticeModule } from '../modules';

const ICONS: Record<ModuleIcon, typeof IconSet.Search> = {
  magnifier: IconSet.Search,
  'folder-search': IconSet.FolderSearch,
  gavel: IconSet.Gavel,
  document: IconSet.FileText,
};

export interface ModuleCardProps {
  module: PracticeModule;
  collapsed: boolean;
  /** Writers may collapse and hide modules; the layout applies to everyone. */
  canArrange: boolean;
  onToggleCollapsed: () => void;
  onHide: () => void;
  children: ReactNode;
}

const HEADER_BUTTON = 'rounded-md p-1 text-kes-muted hover:bg-bg-hover hover:text-kes-ink';

/** One practice module: its header, and its body unless collapsed. */
export function ModuleCard({
  module,
  collapsed,
  canArrange,
  onToggleCollapsed,
  onHide,
  children,
}: ModuleCardProps) {
  const Icon = ICONS[module.icon];
  const toggle = collapsed ? 'Expand' : 'Collapse';
  return (
    <section
      aria-label={module.title}
      className="flex min-w-0 flex-col gap-3 rounded-lg border border-paper-border bg-paper p-4"
    >
      <header className="flex items-start gap-3">
        <Icon aria-hidden="true" className="mt-0.5 h-4.5 w-4.5 shrink-0 text-accent" />
        <div className="min-w-0 flex-1">
          <h3 className="text-lead font-semibold text-kes-ink">{module.title}</h3>
          <p className="text-meta text-kes-muted">{module.description}</p>
        </div>
        {canArrange && (
          <>
            <button
              type="button"
              title={toggle}
              aria-label={`${toggle} ${module.title}`}
              aria-expanded={!collapsed}
              onClick={onToggleCollapsed}
              className={HEADER_BUTTON}
            >
              {collapsed ? (
                <IconSet.ChevronRight aria-hidden="true" className="h-4 w-4" />
              ) : (
                <IconSet.ChevronDown aria-hidden="true" className="h-4 w-4" />
              )}
            </button>
            <button
              type="button"
              title="Hide this module (restore from the Hidden row)"
              aria-label={`Hide ${module.title}`}
              onClick={onHide}
              className={HEADER_BUTTON}
            >
              <IconSet.EyeOff aria-hidden="true" className="h-4 w-4" />
            </button>
          </>
        )}
      </header>
      {!collapsed && children}
    </section>
  );
}
