export { SettingsView } from './components/SettingsView';
