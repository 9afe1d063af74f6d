// The theme choice: applied at once, then written to the preferences by a read-merge-write
// that waits its turn. Only the latest choice is written; a choice overtaken before its
// turn or during its read sends nothing more. Leaving the page does not stop the writes.
import { useRef, useState } from 'react';
import { applyTheme, currentTheme, updatePrefs, type ThemeId } from '../../theme';

export function useThemeChoice() {
  const [selected, setSelected] = useState<ThemeId>(currentTheme);
  const latest = useRef<ThemeId | null>(null);

  const choose = (theme: ThemeId) => {
    if (theme === selected) return;
    setSelected(theme);
    applyTheme(theme);
    latest.current = theme;
    const stillLatest = () => latest.current === theme;
    void updatePrefs((prefs) => (stillLatest() ? { ...prefs, theme } : null), stillLatest);
  };

  return { selected, choose };
}
