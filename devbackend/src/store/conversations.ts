// Stored conversations with the assistant: a question and its answer are kept together once the
// answer is complete, under the conversation they continue or a new one.
import { randomUUID } from 'node:crypto';
import type { State } from './state.js';
import type { ConversationMessageRow, ConversationRow, UserRow } from './types.js';

/** The user's own conversation; another user's counts as missing. */
export function ownConversation(state: State, user: UserRow, id: string): ConversationRow | undefined {
  return state.conversations.find((c) => c.id === id && c.user_id === user.id);
}

export interface StoredAnswer {
  content: string;
  model: string;
  citations: Record<string, unknown>[];
  receipt: Record<string, unknown>;
}

/**
 * Keeps a question and its complete answer; ids are made here, as the exchange is stored.
 * A conversation that vanished meanwhile (a reset) is started afresh.
 */
export function storeExchange(
  state: State,
  user: UserRow,
  conversationId: string | null,
  question: string,
  answer: StoredAnswer,
): { conversationId: string; messageId: string } {
  const at = new Date().toISOString();
  let conversation = conversationId ? ownConversation(state, user, conversationId) : undefined;
  if (conversation) {
    // The conversations stand in the order they were last asked in, for the list.
    state.conversations.splice(state.conversations.indexOf(conversation), 1);
  } else conversation = { id: randomUUID(), user_id: user.id, created_at: at, messages: [] };
  state.conversations.push(conversation);
  const reply: ConversationMessageRow = { id: randomUUID(), role: 'assistant', at, ...answer };
  conversation.messages.push({ id: randomUUID(), role: 'user', content: question, at }, reply);
  return { conversationId: conversation.id, messageId: reply.id };
}

/** A conversation as its read answers it: the messages in conversation order. */
export function conversationRecord(conversation: ConversationRow) {
  return {
    conversation_id: conversation.id,
    messages: conversation.messages.map(({ at: _at, ...message }) => message),
  };
}

const TITLE_LENGTH = 80;

/** The user's conversations, the one asked in last first, each named by its first question. */
export function conversationList(state: State, user: UserRow) {
  return [...state.conversations]
    .reverse()
    .filter((c) => c.user_id === user.id)
    .map((c) => {
      const first = c.messages.find((m) => m.role === 'user')?.content ?? '';
      return {
        conversation_id: c.id,
        title: first.length > TITLE_LENGTH ? `${first.slice(0, TITLE_LENGTH - 1)}…` : first,
        created_at: c.created_at,
        updated_at: c.messages.at(-1)?.at ?? c.created_at,
        message_count: c.messages.length,
      };
    });
}
