import { PendingPage } from './PendingPage';

export default function AdminView() {
  return <PendingPage title="Administration" />;
}
