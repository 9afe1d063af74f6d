// The chat page's conversation: it works on the thread the store holds, loads the one its address
// names over it, and asks across the portfolio under the same generation protocol as the panel,
// so an answer still streaming when the user starts a new chat, opens another conversation or
// leaves the page never lands in the thread then on screen.
import { useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { fetchConversation } from '../api';
import { ChatAsker } from '../asker';
import type { ChatAnswer, ResponseMode } from '../model';
import { pageRequest } from '../scope';
import { useChatStore } from '../store';

export interface ChatPage {
  /** The conversation the address names is being read. */
  loading: boolean;
  send: (question: string, mode?: ResponseMode) => void;
  stop: () => void;
  newChat: () => void;
}

const store = () => useChatStore.getState();

/** `addressed` is the conversation the address names; nothing is loaded until `ready`. */
export function useChatPage(addressed: string | undefined, ready: boolean): ChatPage {
  const navigate = useNavigate();
  const [asker] = useState(() => new ChatAsker());
  const conversationId = useChatStore((s) => s.conversationId);
  // The conversation whose load ended (or was given up); until then the address's one loads.
  const [settled, setSettled] = useState<string | null>(null);
  // Each load and question takes a turn; a load answering after another turn was taken is dropped.
  const turn = useRef(0);
  const address = useRef(addressed);
  useEffect(() => {
    address.current = addressed;
  });

  useEffect(() => () => asker.close(), [asker]);

  useEffect(() => {
    if (!ready || addressed === undefined || addressed === store().conversationId) return;
    const mine = ++turn.current;
    asker.close();
    fetchConversation(addressed).then(
      (stored) => {
        if (turn.current !== mine) return;
        store().loadConversation(stored?.messages ?? [], addressed);
        setSettled(addressed);
      },
      () => {
        if (turn.current !== mine) return;
        store().clearChat();
        setSettled(addressed);
        void navigate('/chat', { replace: true });
      },
    );
    return () => {
      turn.current += 1;
    };
  }, [addressed, ready, asker, navigate]);

  const giveUpLoad = () => {
    turn.current += 1;
    setSettled(addressed ?? null);
  };

  // The first answer of a new chat names its conversation in the address, without a new entry.
  const followAnswer = (answer: ChatAnswer) => {
    const id = answer.conversation_id;
    if (typeof id === 'string' && id && address.current === undefined)
      void navigate(`/chat/${encodeURIComponent(id)}`, { replace: true });
  };

  return {
    loading: ready && addressed !== undefined && addressed !== conversationId && settled !== addressed,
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
