// The one in-memory store of the assistant: the thread on screen, the answer being streamed,
// drafts, per-surface scopes, parked threads and the silo registry. Memory only; a change of
// user empties it.
import { create } from 'zustand';
import { onForgetUser } from '../../lib/forgetUser';
import { isRecord } from '../../lib/records';
import {
  answerMessage,
  CLOSED_MARKER,
  createMessageIds,
  interruptedContent,
  INTERRUPTED_MARKER,
  proposalMessageId,
  storedMessages,
  STOPPED_MARKER,
  type BankReason,
  type ChatAnswer,
  type ChatMessage,
  type CorrectionProposal,
  type ProposalState,
  type RoutePayload,
  type ScopeMode,
  type Silo,
  type SiloActivity,
  type StatusPayload,
  type ThreadSnapshot,
} from './model';

export interface ChatData {
  messages: ChatMessage[];
  conversationId: string | null;
  isStreaming: boolean;
  streamingText: string;
  status: string | null;
  route: RoutePayload | null;
  followUps: string[];
  error: string | null;
  availableSilos: Silo[];
  armedSilos: string[];
  siloActivity: SiloActivity[];
  drafts: Record<string, string>;
  threadCache: Record<string, ThreadSnapshot>;
  surfaceScopes: Record<string, ScopeMode>;
}

export interface ChatActions {
  setDraft(key: string, text: string): void;
  setSurfaceScope(key: string, mode: ScopeMode): void;
  bankPartialAnswer(reason?: BankReason): void;
  stashThread(key: string): void;
  restoreThread(key: string): void;
  addUserMessage(text: string): void;
  startStreaming(): void;
  appendToken(text: string): void;
  setStatus(status: StatusPayload): void;
  setRoute(route: RoutePayload): void;
  setAvailableSilos(list: unknown): void;
  toggleSilo(slug: string): void;
  addSiloActivity(activity: SiloActivity): void;
  addCorrectionProposal(proposal: CorrectionProposal, caseId?: number | null): void;
  setProposalState(proposalId: unknown, state: ProposalState, error?: string | null): void;
  finishStreaming(answer: ChatAnswer): void;
  setError(error: unknown): void;
  loadConversation(stored: unknown, conversationId: string): void;
  clearChat(): void;
}

export type ChatState = ChatData & ChatActions;

const nextMessageId = createMessageIds();

/** What a stream ending leaves behind, whichever way it ends. */
const STREAM_ENDED = { isStreaming: false, streamingText: '', status: null } as const;

function errorText(error: unknown): string {
  if (isRecord(error) || error instanceof Error) {
    const message = (error as { message?: unknown }).message;
    if (typeof message === 'string' && message) return message;
  }
  return String(error);
}

/** "provider/model" of the route, when both are known. */
function routeModel(route: RoutePayload | null): string | undefined {
  return route?.provider && route.model ? `${route.provider}/${route.model}` : undefined;
}

function partialAnswer(text: string, marker: string, model?: string): ChatMessage {
  const message: ChatMessage = {
    role: 'assistant',
    id: nextMessageId('a-'),
    content: interruptedContent(text, marker),
    citations: [],
  };
  if (model) message.model = model;
  return message;
}

const withPartial = (messages: ChatMessage[], partial: ChatMessage | null) =>
  partial ? [...messages, partial] : messages;

export const useChatStore = create<ChatState>()((set) => ({
  messages: [],
  conversationId: null,
  isStreaming: false,
  streamingText: '',
  status: null,
  route: null,
  followUps: [],
  error: null,
  availableSilos: [],
  armedSilos: [],
  siloActivity: [],
  drafts: {},
  threadCache: {},
  surfaceScopes: {},

  setDraft: (key, text) => set((s) => ({ drafts: { ...s.drafts, [key]: text } })),
  setSurfaceScope: (key, mode) => set((s) => ({ surfaceScopes: { ...s.surfaceScopes, [key]: mode } })),

  bankPartialAnswer: (reason = 'closed') =>
    set((s) => {
      if (!s.isStreaming) return s;
      const text = s.streamingText.trim();
      const marker = reason === 'stopped' ? STOPPED_MARKER : CLOSED_MARKER;
      return {
        ...STREAM_ENDED,
        siloActivity: [],
        messages: withPartial(s.messages, text ? partialAnswer(text, marker) : null),
      };
    }),

  stashThread: (key) =>
    set((s) => ({
      threadCache: {
        ...s.threadCache,
        [key]: { messages: s.messages, conversationId: s.conversationId, followUps: s.followUps },
      },
    })),

  restoreThread: (key) =>
    set((s) => {
      const parked = s.threadCache[key];
      return {
        messages: parked?.messages ?? [],
        conversationId: parked?.conversationId ?? null,
        followUps: parked?.followUps ?? [],
        ...STREAM_ENDED,
        route: null,
        error: null,
        siloActivity: [],
      };
    }),

  addUserMessage: (text) =>
    set((s) => ({
      messages: [...s.messages, { role: 'user', id: nextMessageId('u-'), content: text }],
      error: null,
    })),

  startStreaming: () =>
    set({
      isStreaming: true,
      streamingText: '',
      status: 'assembling_context',
      followUps: [],
      error: null,
      siloActivity: [],
    }),

  appendToken: (text) => set((s) => ({ streamingText: s.streamingText + text })),
  setStatus: (status) => set({ status: typeof status?.stage === 'string' ? status.stage : null }),
  setRoute: (route) => set({ route }),

  setAvailableSilos: (list) =>
    set((s) => {
      const silos = Array.isArray(list) ? (list as Silo[]) : [];
      const armable = new Set(silos.filter((silo) => silo?.active === true).map((silo) => silo.slug));
      return { availableSilos: silos, armedSilos: s.armedSilos.filter((slug) => armable.has(slug)) };
    }),

  toggleSilo: (slug) =>
    set((s) => ({
      armedSilos: s.armedSilos.includes(slug)
        ? s.armedSilos.filter((armed) => armed !== slug)
        : [...s.armedSilos, slug],
    })),

  addSiloActivity: (activity) =>
    set((s) => ({
      siloActivity: [
        ...s.siloActivity.filter(
          (entry) =>
            !(entry.silo === activity?.silo && entry.tool === activity?.tool && entry.status === 'running'),
        ),
        activity,
      ],
    })),

  addCorrectionProposal: (proposal, caseId = null) =>
    set((s) => {
      const proposalId = proposal?.proposal_id;
      if (proposalId === undefined || proposalId === null || proposalId === '') return s;
      const id = proposalMessageId(proposalId);
      if (s.messages.some((m) => m.id === id)) return s;
      return {
        messages: [
          ...s.messages,
          {
            role: 'proposal',
            id,
            proposal,
            proposalCaseId: caseId,
            proposalState: 'pending',
            proposalError: null,
          },
        ],
      };
    }),

  setProposalState: (proposalId, state, error = null) =>
    set((s) => ({
      messages: s.messages.map((m) =>
        m.role === 'proposal' && m.proposal?.proposal_id === proposalId
          ? { ...m, proposalState: state, proposalError: error }
          : m,
      ),
    })),

  finishStreaming: (answer) =>
    set((s) => {
      const conversation = isRecord(answer) ? answer.conversation_id : undefined;
      const followUps = isRecord(answer) ? answer.follow_up_suggestions : undefined;
      return {
        ...STREAM_ENDED,
        siloActivity: [],
        messages: [...s.messages, answerMessage(answer, nextMessageId('a-'))],
        conversationId: typeof conversation === 'string' && conversation ? conversation : s.conversationId,
        followUps: Array.isArray(followUps) ? followUps.filter((f) => typeof f === 'string') : [],
      };
    }),

  setError: (error) =>
    set((s) => {
      const text = s.streamingText.trim();
      return {
        ...STREAM_ENDED,
        error: errorText(error),
        messages: withPartial(
          s.messages,
          text ? partialAnswer(text, INTERRUPTED_MARKER, routeModel(s.route)) : null,
        ),
      };
    }),

  loadConversation: (stored, conversationId) =>
    set({
      messages: storedMessages(stored, conversationId),
      conversationId,
      followUps: [],
      error: null,
    }),

  clearChat: () =>
    set({
      messages: [],
      conversationId: null,
      ...STREAM_ENDED,
      route: null,
      error: null,
      followUps: [],
      siloActivity: [],
    }),
}));

// Another person's threads, drafts, scopes and silos never carry over.
onForgetUser(() => useChatStore.setState(useChatStore.getInitialState(), true));
