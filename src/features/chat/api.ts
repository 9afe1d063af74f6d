// The assistant's backend calls: the answer stream, read into callbacks, a stored conversation
// read back, the silo registry and a case's directives, with the queries of the three reads.
// None sets a bearer: the request wrapper adds it for /api/ paths.
import { queryOptions } from '@tanstack/react-query';
import { errorWithFallback } from '../../lib/api';
import { onForgetUser } from '../../lib/forgetUser';
import { asRecord, isRecord } from '../../lib/records';
import { request } from '../../lib/request';
import { SECTION_READ } from '../../lib/sectionRead';
import { perfMark, perfNow, type PerfMetadata } from '../../lib/telemetry';
import { createEventStreamParser, type StreamBlock } from './eventStream';
import {
  answerMismatch,
  chatRequestBody,
  type ChatAnswer,
  type ChatRequestBody,
  type ChatStreamRequest,
  type CorrectionProposal,
  type RoutePayload,
  type Silo,
  type SiloActivity,
  type SiloDirective,
  type StatusPayload,
  type StoredConversation,
} from './model';
import { useChatStore } from './store';

export const STREAM_INTERRUPTED_TEXT =
  'The answer stream was interrupted before it finished. I kept the partial answer; retry for a complete response.';
export const STREAM_EMPTY_TEXT = 'The answer stream ended before it returned a response. Please retry.';
export const ANSWER_MISMATCH_TEXT =
  'The answer that arrived belongs to another conversation or case, so it was not taken. Please retry.';
export const ERROR_EVENT_FALLBACK_TEXT = 'The assistant could not finish the answer. Please retry.';
export const PARSE_WARNING = 'SSE parse error:';

export interface ChatStreamCallbacks {
  onToken?: (text: string) => void;
  onStatus?: (status: StatusPayload) => void;
  onRoute?: (route: RoutePayload) => void;
  onSiloActivity?: (activity: SiloActivity) => void;
  onCorrectionProposal?: (proposal: CorrectionProposal) => void;
  onDone?: (answer: ChatAnswer) => void;
  onError?: (error: Error) => void;
}

export interface ChatStreamHandle {
  abort(): void;
}

// Streams still reading. A change of user aborts them, so no answer of the person before
// lands in the next person's thread (the chat page does not abort its own).
const liveStreams = new Set<AbortController>();
onForgetUser(() => {
  for (const controller of liveStreams) controller.abort();
  liveStreams.clear();
});

/** Posts the question and reads the answer stream into the callbacks; `abort()` silences it. */
export function streamChat(ask: ChatStreamRequest, callbacks: ChatStreamCallbacks): ChatStreamHandle {
  const controller = new AbortController();
  liveStreams.add(controller);
  // Started on a later turn, so the handle is in the caller's hands before anything is sent.
  void Promise.resolve()
    .then(() => readChatStream(ask, callbacks, controller.signal))
    .finally(() => liveStreams.delete(controller));
  return { abort: () => controller.abort() };
}

function warn(error: unknown): void {
  console.warn(PARSE_WARNING, error);
}

/** Calls a callback; one that throws is reported and counts as not done. */
function deliver<T>(callback: ((value: T) => void) | undefined, value: T): boolean {
  try {
    callback?.(value);
    return true;
  } catch (error) {
    warn(error);
    return false;
  }
}

const asError = (value: unknown): Error =>
  value instanceof Error ? value : new Error(typeof value === 'string' ? value : String(value));

/** The state of one call, dropped when it ends. */
class AnswerReading {
  private firstStatusSeen = false;
  private firstTokenSeen = false;
  private tokenSeen = false;
  /** A "done" or "error" was taken: the answer is over and what follows is ignored. */
  settled = false;
  private lastRoute: RoutePayload = {};
  private contextTokens: number | null = null;
  private readonly base: PerfMetadata;

  constructor(
    private readonly body: ChatRequestBody,
    private readonly callbacks: ChatStreamCallbacks,
    private readonly start: number,
  ) {
    this.base = { case_id: body.case_id ?? null, scope: body.scope, response_mode: body.response_mode };
  }

  report(name: string, metadata: PerfMetadata): void {
    perfMark(name, this.start, { ...this.base, ...metadata }, { always: true });
  }

  private routeFields(): PerfMetadata {
    return { route: this.lastRoute.route ?? null, provider: this.lastRoute.provider ?? null };
  }

  fail(status: string | number, error: Error, extra: PerfMetadata = {}): void {
    this.report('chat.stream.error', { status, ...extra });
    deliver(this.callbacks.onError, error);
  }

  /** The body ended (or was abandoned) without a final answer or error. */
  endedEarly(): void {
    if (this.settled) return;
    this.fail('interrupted', new Error(this.tokenSeen ? STREAM_INTERRUPTED_TEXT : STREAM_EMPTY_TEXT), {
      ...this.routeFields(),
      saw_token: this.tokenSeen,
    });
  }

  networkFailure(failure: unknown): void {
    if (this.settled) return;
    const error = asError(failure);
    this.fail('network_error', error, { message: error.message || null });
  }

  dispatch(block: StreamBlock): void {
    let payload: unknown;
    try {
      payload = JSON.parse(block.data);
    } catch (error) {
      warn(error);
      return;
    }
    const fields = asRecord(payload) ?? {};
    const { callbacks } = this;
    switch (block.event) {
      case 'token': {
        if (typeof fields.text !== 'string') return warn(new Error('token event without text'));
        this.tokenSeen = true;
        if (!this.firstTokenSeen) {
          this.firstTokenSeen = true;
          this.report('chat.stream.first_token', {
            ...this.routeFields(),
            context_tokens: this.contextTokens,
          });
        }
        deliver(callbacks.onToken, fields.text);
        return;
      }
      case 'status': {
        if (!this.firstStatusSeen) {
          this.firstStatusSeen = true;
          this.report('chat.stream.first_status', { stage: fields.stage ?? null });
        }
        if (typeof fields.context_tokens === 'number') this.contextTokens = fields.context_tokens;
        deliver(callbacks.onStatus, payload as StatusPayload);
        return;
      }
      case 'route':
        this.lastRoute = fields as RoutePayload;
        deliver(callbacks.onRoute, payload as RoutePayload);
        return;
      case 'silo_activity':
        deliver(callbacks.onSiloActivity, payload as SiloActivity);
        return;
      case 'correction_proposal':
        deliver(callbacks.onCorrectionProposal, payload as CorrectionProposal);
        return;
      case 'done':
        return this.done(payload);
      case 'error': {
        this.settled = true;
        const message = typeof fields.message === 'string' && fields.message ? fields.message : null;
        this.fail('sse_error', new Error(message ?? ERROR_EVENT_FALLBACK_TEXT), {
          ...this.routeFields(),
          message,
        });
        return;
      }
      default:
        return;
    }
  }

  private done(payload: unknown): void {
    if (!isRecord(payload)) return warn(new Error('done event without an answer'));
    const answer = payload as ChatAnswer;
    this.settled = true;
    const mismatch = answerMismatch(answer, this.body);
    if (mismatch) {
      this.fail('answer_mismatch', new Error(ANSWER_MISMATCH_TEXT), {
        ...this.routeFields(),
        message: `answer names another ${mismatch}`,
      });
      return;
    }
    const citations = answer.citations;
    this.report('chat.stream.done', {
      route: answer.route ?? this.lastRoute.route ?? null,
      model: answer.model ?? this.lastRoute.model ?? null,
      context_tokens: answer.context_tokens || this.contextTokens,
      citation_count: Array.isArray(citations) ? citations.length : 0,
    });
    try {
      this.callbacks.onDone?.(answer);
    } catch (error) {
      // The answer could not be taken: end the call as failed, so nothing stays streaming.
      warn(error);
      this.fail('callback_error', asError(error), { message: asError(error).message || null });
    }
  }
}

/** One call of `streamChat`, settled when it has ended; an aborted signal silences it. */
export async function readChatStream(
  ask: ChatStreamRequest,
  callbacks: ChatStreamCallbacks,
  signal: AbortSignal,
): Promise<void> {
  const start = perfNow();
  const body = chatRequestBody(ask);
  const reading = new AnswerReading(body, callbacks, start);
  try {
    await request('/api/chat/stream', {
      method: 'POST',
      json: body,
      signal,
      read: async (response) => {
        if (!response.ok) {
          const error = await errorWithFallback(response, `Stream error: ${response.status}`);
          if (!signal.aborted) reading.fail(response.status, error);
          return;
        }
        const parser = createEventStreamParser();
        const reader = response.body?.getReader() ?? null;
        for (;;) {
          const chunk = reader ? await reader.read() : { done: true as const, value: undefined };
          if (signal.aborted) return;
          const blocks = chunk.done ? parser.end() : parser.push(chunk.value);
          for (const block of blocks) {
            reading.dispatch(block);
            // A callback may abort, and after the final answer nothing more is taken.
            if (signal.aborted || reading.settled) break;
          }
          if (signal.aborted) return;
          if (reading.settled) {
            if (!chunk.done) void reader?.cancel().catch(() => undefined);
            return;
          }
          if (chunk.done) break;
        }
        reading.endedEarly();
      },
    });
  } catch (failure) {
    if (!signal.aborted) reading.networkFailure(failure);
  }
}

/** A stored conversation, in conversation order. */
export async function fetchConversation(
  conversationId: string,
  signal?: AbortSignal,
): Promise<StoredConversation> {
  return request(`/api/chat/conversations/${encodeURIComponent(conversationId)}`, {
    signal,
    read: async (response) => {
      if (!response.ok) throw new Error(`Conversation not found: ${response.status}`);
      return (await response.json()) as StoredConversation;
    },
  });
}

export const SILO_REGISTRY_INVALID = 'Silo registry returned an invalid payload';

/** The intelligence silos the backend offers the assistant. */
export async function fetchSiloRegistry(signal?: AbortSignal): Promise<Silo[]> {
  return request('/api/silos', {
    signal,
    read: async (response) => {
      if (!response.ok) throw new Error(`Silo registry error: ${response.status}`);
      const answer: unknown = await response.json();
      const silos = asRecord(answer)?.silos;
      if (!Array.isArray(silos)) throw new Error(SILO_REGISTRY_INVALID);
      return silos.filter(isRecord) as Silo[];
    },
  });
}

/**
 * The engine's cross-silo directives for a case: the list answered, or null when a good answer
 * holds no list (what was shown stays). A failed answer raises.
 */
export async function fetchSiloDirectives(
  caseId: number,
  signal?: AbortSignal,
): Promise<SiloDirective[] | null> {
  return request(`/api/admin/orvane-directives/${encodeURIComponent(String(caseId))}`, {
    signal,
    read: async (response) => {
      if (!response.ok) throw new Error(`Directives error: ${response.status}`);
      const answer: unknown = await response.json();
      return Array.isArray(answer) ? (answer.filter(isRecord) as SiloDirective[]) : null;
    },
  });
}

export const chatKeys = {
  /** The registry, one for the page: every picker shares it. */
  silos: () => ['chat', 'silos'] as const,
  /** A case's directives as the inspector read them on opening one silo. */
  directives: (caseId: number, siloSlug: string) => ['chat', 'directives', caseId, siloSlug] as const,
  conversation: (conversationId: string) => ['chat', 'conversation', conversationId] as const,
};

// The three reads ask once when a view needs them and never again behind the user's back; a read
// whose every view went away is cancelled, so its answer lands nowhere.
export const chatQueries = {
  /** The answer goes into the chat store, which holds the registry for every surface. */
  silos: () =>
    queryOptions({
      queryKey: chatKeys.silos(),
      queryFn: async ({ signal }) => {
        const silos = await fetchSiloRegistry(signal);
        if (!signal.aborted) useChatStore.getState().setAvailableSilos(silos);
        return silos;
      },
      ...SECTION_READ,
    }),
  /** A good answer that holds no list keeps what was shown: none after a failed read. */
  directives: (caseId: number, siloSlug: string) =>
    queryOptions({
      queryKey: chatKeys.directives(caseId, siloSlug),
      queryFn: async ({ signal, client, queryKey }) => {
        const list = await fetchSiloDirectives(caseId, signal);
        if (list) return list;
        const before = client.getQueryState<SiloDirective[]>(queryKey);
        return before?.status === 'success' ? before.data! : [];
      },
      ...SECTION_READ,
    }),
  /**
   * Read over the thread the store holds, once while its address shows: the thread may move on
   * from it afterwards. Null stands for a load given up before its answer.
   */
  conversation: (conversationId: string) =>
    queryOptions({
      queryKey: chatKeys.conversation(conversationId),
      queryFn: async ({ signal }): Promise<StoredConversation | null> => {
        const stored = await fetchConversation(conversationId, signal);
        if (!signal.aborted) useChatStore.getState().loadConversation(stored?.messages ?? [], conversationId);
        return stored;
      },
      ...SECTION_READ,
      staleTime: Infinity,
    }),
};
