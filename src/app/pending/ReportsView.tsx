import { PendingPage } from './PendingPage';

export default function ReportsView() {
  return <PendingPage title="Reports" />;
}
