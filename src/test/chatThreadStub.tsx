// For view tests of the assistant: the thread as a plain list of the store's messages.
import { useChatStore } from '../features/chat/store';

export function ChatMessageList() {
  const messages = useChatStore((s) => s.messages);
  return (
    <ol aria-label="Thread">
      {messages.map((m) => (
        <li key={m.id}>{m.content}</li>
      ))}
    </ol>
  );
}
