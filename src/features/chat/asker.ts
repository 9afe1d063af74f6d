// The generation and abort protocol of a surface that asks the assistant. Every question, stop
// and thread switch takes a new generation and aborts the stream in hand, and a stream's
// callbacks act only while their generation is current, so a superseded answer (a late "done"
// or error included) never lands in the thread on screen.
import { toPositiveId } from '../../lib/ids';
import { streamChat, type ChatStreamHandle } from './api';
import type { ChatAnswer, ChatStreamRequest } from './model';
import { CANCELLED_TEXT } from './scope';
import { useChatStore } from './store';
import { chatStoreCallbacks } from './storeCallbacks';

export interface ChatAskerOptions {
  /** Shown instead of the stream's own error text. */
  errorMessage?: string;
  /** Whether correction proposals join the thread. */
  withProposals?: boolean;
  /** The stream client; the tests hand in their own. */
  stream?: typeof streamChat;
}

const store = () => useChatStore.getState();

export class ChatAsker {
  private generation = 0;
  private handle: ChatStreamHandle | null = null;

  constructor(private readonly options: ChatAskerOptions = {}) {}

  /** A stream of this surface is running. */
  get asking(): boolean {
    return this.handle !== null;
  }

  /**
   * Sends the question; one still streaming is aborted and its partial text dropped.
   * `afterDone` runs once the answer is in the store, unless the question was superseded.
   */
  ask(request: ChatStreamRequest, afterDone?: (answer: ChatAnswer) => void): void {
    const generation = this.supersede();
    store().addUserMessage(request.query);
    store().startStreaming();
    const { errorMessage, withProposals, stream = streamChat } = this.options;
    const isCurrent = () => this.generation === generation;
    let settled = false;
    const common = {
      isCurrent,
      onSettled: () => {
        settled = true;
        this.handle = null;
      },
      errorMessage,
      afterDone,
    };
    const handle = stream(
      request,
      chatStoreCallbacks(
        // A proposal may correct only the case the question was asked about.
        withProposals
          ? { ...common, withProposals: true, proposalCaseId: toPositiveId(request.case_id) }
          : common,
      ),
    );
    // A callback may already have superseded this question or ended it.
    if (!isCurrent()) handle.abort();
    else if (!settled) this.handle = handle;
  }

  /** The stop button: a cut answer stays, marked as stopped; with no text yet, "Cancelled". */
  stop(): void {
    if (!this.handle) return;
    this.supersede();
    if (store().streamingText.trim()) store().bankPartialAnswer('stopped');
    else store().setError(CANCELLED_TEXT);
  }

  /** The surface goes away: what streamed so far stays in the thread, marked as closed. */
  close(): void {
    this.supersede();
    store().bankPartialAnswer('closed');
  }

  /** Leaving a thread: it is parked with its partial answer, for `enter` to bring back. */
  leave(threadKey: string): void {
    this.close();
    store().stashThread(threadKey);
  }

  enter(threadKey: string): void {
    this.supersede();
    store().restoreThread(threadKey);
  }

  /** Silences the stream in hand; the caller decides what becomes of the thread. */
  supersede(): number {
    this.generation += 1;
    this.handle?.abort();
    this.handle = null;
    return this.generation;
  }
}
