// The stream callbacks that write an answer into the chat store, the only way a stream reaches
// it. The panel passes its generation check, its fixed error text and takes proposals; the chat
// page passes none of these and moves its address once the answer is in.
import type { ChatStreamCallbacks } from './api';
import type { ChatAnswer } from './model';
import { useChatStore } from './store';

interface CommonOptions {
  /** Whether this stream still counts; a superseded stream changes nothing. */
  isCurrent?: () => boolean;
  /** Called once the store holds the final answer or the error. */
  onSettled?: () => void;
  /** Shown instead of the stream's own error text. */
  errorMessage?: string;
  /** Runs after the final answer is in the store. */
  afterDone?: (answer: ChatAnswer) => void;
}

/**
 * Correction proposals join the thread only when asked for, each stamped with the case the
 * question was asked about (null across the portfolio): a proposal corrects that case or none.
 */
export type StoreCallbackOptions = CommonOptions &
  ({ withProposals: true; proposalCaseId: number | null } | { withProposals?: false });

export function chatStoreCallbacks(options: StoreCallbackOptions = {}): ChatStreamCallbacks {
  const { isCurrent = () => true, onSettled, errorMessage, afterDone } = options;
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
    onCorrectionProposal: options.withProposals
      ? whileCurrent((proposal) => store().addCorrectionProposal(proposal, options.proposalCaseId))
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
