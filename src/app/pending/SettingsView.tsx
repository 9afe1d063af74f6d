import { PendingPage } from './PendingPage';

export default function SettingsView() {
  return <PendingPage title="Settings" />;
}
