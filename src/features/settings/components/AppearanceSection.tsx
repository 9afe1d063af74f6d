import { IconSet } from '../../../components/icons';
import { THEMES } from '../../../theme';
import { useThemeChoice } from '../useThemeChoice';
import { SettingsSection } from './SettingsParts';

/** The workspace theme: a choice shows at once and is saved for the user's other machines. */
export function AppearanceSection() {
  const { selected, choose } = useThemeChoice();
  return (
    <SettingsSection title="Appearance">
      <div role="radiogroup" aria-label="Theme" className="mt-4 grid gap-2 sm:grid-cols-2">
        {THEMES.map((theme) => {
          const chosen = theme.id === selected;
          return (
            <button
              key={theme.id}
              type="button"
              role="radio"
              aria-checked={chosen}
              onClick={() => choose(theme.id)}
              className={`flex items-start gap-2 rounded-lg border p-3 text-left focus-visible:outline-2 focus-visible:outline-accent ${
                chosen ? 'border-accent bg-bg-tint' : 'border-kes-border-subtle hover:bg-bg-hover'
              }`}
            >
              <span className="min-w-0 flex-1">
                <span className="block text-body font-semibold text-ink-900">{theme.label}</span>
                <span className="mt-0.5 block text-meta text-ink-700">{theme.description}</span>
              </span>
              {chosen && <IconSet.Check aria-hidden="true" className="h-4 w-4 shrink-0 text-accent" />}
            </button>
          );
        })}
      </div>
    </SettingsSection>
  );
}
