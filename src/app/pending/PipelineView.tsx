import { PendingPage } from './PendingPage';

export default function PipelineView() {
  return <PendingPage title="Pipeline" />;
}
