// What the rest of the client uses of the settings page: the page itself, for the route table.
export { SettingsView } from './components/SettingsView';
