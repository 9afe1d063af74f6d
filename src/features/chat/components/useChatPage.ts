// The chat page's conversation: it works on the thread the store holds, loads the one its address
// names over it, and asks across the portfolio under the same generation protocol as the panel,
// so an answer still streaming when the user starts a new chat, opens another conversation or
// leaves the page never lands in the thread then on screen.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { chatKeys, chatQueries } from '../api';
import { ChatAsker } from '../asker';
import type { ChatAnswer, ResponseMode } from '../model';
import { pageRequest } from '../scope';
import { useChatStore } from '../store';

export interface ChatPageOptions {
  /** The conversation the address names. */
  conversationId: string | undefined;
  /** Nothing is loaded before the role allows the page. */
  ready: boolean;
}

export interface ChatPage {
  /** The conversation the address names is being read. */
  loading: boolean;
  send: (question: string, mode?: ResponseMode) => void;
  stop: () => void;
  newChat: () => void;
}

const store = () => useChatStore.getState();

export function useChatPage({ conversationId: addressed, ready }: ChatPageOptions): ChatPage {
  const navigate = useNavigate();
  const client = useQueryClient();
  const [asker] = useState(() => new ChatAsker());
  const held = useChatStore((s) => s.conversationId);
  const wanted = ready && addressed !== undefined && addressed !== held;
  const load = useQuery({ ...chatQueries.conversation(addressed ?? ''), enabled: wanted });
  const loading = wanted && load.isFetching;
  const failed = wanted && load.isError;
  const address = useRef(addressed);
  useEffect(() => {
    address.current = addressed;
  });

  useEffect(() => () => asker.close(), [asker]);

  // A conversation read over the thread ends the answer streaming into it.
  useEffect(() => {
    if (loading) asker.close();
  }, [loading, asker]);

  useEffect(() => {
    if (!failed) return;
    store().clearChat();
    void navigate('/chat', { replace: true });
  }, [failed, navigate]);

  // A question or a new chat goes first: the load still on its way lands nowhere.
  const giveUpLoad = () => {
    if (!loading || addressed === undefined) return;
    const queryKey = chatKeys.conversation(addressed);
    void client.cancelQueries({ queryKey }).then(() => client.setQueryData(queryKey, null));
  };

  // The first answer of a new chat names its conversation in the address, without a new entry.
  const followAnswer = (answer: ChatAnswer) => {
    const id = answer.conversation_id;
    if (typeof id === 'string' && id && address.current === undefined)
      void navigate(`/chat/${encodeURIComponent(id)}`, { replace: true });
  };

  return {
    loading,
    send: (question, responseMode = 'targeted') => {
      giveUpLoad();
      const { conversationId: continued, armedSilos } = store();
      asker.ask(
        pageRequest({ query: question, responseMode, conversationId: continued, armedSilos }),
        followAnswer,
      );
    },
    stop: () => asker.stop(),
    newChat: () => {
      giveUpLoad();
      asker.supersede();
      store().clearChat();
      void navigate('/chat', { replace: true });
    },
  };
}
