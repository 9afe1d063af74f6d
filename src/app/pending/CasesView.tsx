import { PendingPage } from './PendingPage';

export default function CasesView() {
  return <PendingPage title="Cases" />;
}
