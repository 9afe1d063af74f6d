import { PendingPage } from './PendingPage';

export default function CaseDetailView() {
  return <PendingPage title="Case" />;
}
