// For view tests: the thread as a plain list of the store's messages, in place of the thread view.
import { useChatStore } from '../store';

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
