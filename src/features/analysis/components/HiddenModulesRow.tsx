import type { ModuleKey, PracticeModule } from '../modules';

export interface HiddenModulesRowProps {
  modules: readonly PracticeModule[];
  onShow: (key: ModuleKey) => void;
}

/** One chip per hidden module; a click shows it again. */
export function HiddenModulesRow({ modules, onShow }: HiddenModulesRowProps) {
  return (
    <div role="group" aria-label="Hidden modules" className="flex flex-wrap items-center gap-2 text-small">
      <span className="font-medium text-kes-muted">Hidden</span>
      {modules.map((module) => (
        <button
          key={module.key}
          type="button"
          aria-label={`Show ${module.title}`}
          onClick={() => onShow(module.key)}
          className="rounded-full bg-bg-muted px-2.5 py-0.5 font-medium text-kes-ink hover:bg-bg-hover"
        >
          {module.title} +
        </button>
      ))}
    </div>
  );
}
