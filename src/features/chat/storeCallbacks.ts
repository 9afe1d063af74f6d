// The stream callbacks that write an answer into the chat store, the only way a stream reaches
// it. The panel passes its generation check, its fixed error text and takes proposals; the chat
// page passes none of these and moves its address once the answer is in.
import type { ChatStreamCallbacks } from './api';
import type { ChatAnswer } from './model';
import { useChatStore } from './store';

export interface StoreCallbackOptions {
  /** Whether this stream still counts; a superseded stream changes nothing. */
  isCurrent?: () => boolean;
  /** Called once the store holds the final answer or the error. */
  onSettled?: () => void;
  /** Shown instead of the stream's own error text. */
  errorMessage?: string;
  /** Whether correction proposals join the thread. */
  withProposals?: boolean;
  /** Runs after the final answer is in the store. */
  afterDone?: (answer: ChatAnswer) => void;
}

export function chatStoreCallbacks(options: StoreCallbackOptions = {}): ChatStreamCallbacks {
  const { isCurrent = () => true, onSettled, errorMessage, withProposals = false, afterDone } = options;
  const store = () => useChatStore.getState();
  const whileCurrent =
    <T>(act: (value: T) => void) =>
    (value: T) => {
      if (isCurrent()) act(value);
    };
  return {
    onToken: whileCurrent((text) => store().appendToken(text)),
    onStatus: whileCurrent((status) => store().setStatus(status)),
    onRoute: whileCurrent((route) => store().setRoute(route)),
    onSiloActivity: whileCurrent((activity) => store().addSiloActivity(activity)),
    onCorrectionProposal: withProposals
      ? whileCurrent((proposal) => store().addCorrectionProposal(proposal))
      : undefined,
    // The store is told first, so a caller's step that throws cannot leave it streaming.
    onDone: whileCurrent((answer) => {
      store().finishStreaming(answer);
      onSettled?.();
      afterDone?.(answer);
    }),
    onError: whileCurrent((error) => {
      store().setError(errorMessage ?? error);
      onSettled?.();
    }),
  };
}
