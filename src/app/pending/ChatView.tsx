import { PendingPage } from './PendingPage';

export default function ChatView() {
  return <PendingPage title="Chat" />;
}
