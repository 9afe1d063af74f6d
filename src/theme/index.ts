export {
  DEFAULT_THEME,
  THEMES,
  THEME_STORAGE_KEY,
  applyServerTheme,
  applyTheme,
  currentTheme,
  initTheme,
  isThemeId,
  type Theme,
  type ThemeId,
} from './themes';
export { getPrefs, savePrefs, updatePrefs, type CaseModulePrefs, type UserPrefs } from './prefs';
