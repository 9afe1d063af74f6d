// The assistant: a question answered as a stream of named events, and stored conversations read
// back and listed. Only the roles that may ask (admin, attorney) reach these; a case follows the
// case rules.
import type { OutgoingHttpHeaders } from 'node:http';
import type { FastifyInstance, FastifyReply, FastifyRequest } from 'fastify';
import { BODY_LIMITS } from '../bodyLimits.js';
import {
  boolean,
  integer,
  list,
  nullable,
  object,
  oneOf,
  text,
  type SchemaTypes,
  type Static,
} from '../bodySchema.js';
import { requireUser, type Context } from '../context.js';
import { fail, forbidden, notFound } from '../http.js';
import { canWrite, visibleCases } from '../store/access.js';
import {
  scriptAnswer,
  type ChatEvent,
  type ChatQuestion,
  type ScriptedAnswer,
} from '../store/chatAnswers.js';
import {
  conversationList,
  conversationRecord,
  ownConversation,
  storeExchange,
} from '../store/conversations.js';
import type { CaseRow, UserRow } from '../store/types.js';
import { namedCase } from './scope.js';

const NOT_ON_ACCESS = 'Ask Velbrook is not available on your access';
const MAX_QUERY = 4000;
const MAX_SILOS = 20;
const MAX_PINNED = 50;
const MAX_DOCUMENT_ID = 2_147_483_647;
const SCOPES = ['within_case', 'cross_portfolio'];
const MODES = ['targeted', 'full'] as const;
const MODEL = /^[a-z0-9][a-z0-9._-]{0,39}$/i;
const ERROR_EVENT_TEXT = 'The model stopped before finishing the answer.';

async function askingUser(ctx: Context, request: FastifyRequest): Promise<UserRow> {
  const user = await requireUser(ctx, request);
  if (!canWrite(user)) forbidden(NOT_ON_ACCESS);
  return user;
}

const SILOS_REFUSAL = `armed_silos must be a list of at most ${MAX_SILOS} names`;
const PINNED_REFUSAL = `document_ids must be a list of 1 to ${MAX_PINNED} document ids`;
const QUESTION = object(
  { query: text({ visible: true, max: MAX_QUERY }) },
  {
    scope: nullable(oneOf(SCOPES, { refusal: `scope must be one of ${SCOPES.join(', ')}` })),
    response_mode: nullable(oneOf(MODES, { refusal: `response_mode must be one of ${MODES.join(', ')}` })),
    model: nullable(text({ pattern: MODEL, refusal: 'model must be a short model name' })),
    include_dravolt: boolean({ refusal: 'include_dravolt must be true or false' }),
    armed_silos: nullable(
      list(text({ min: 1, max: 64, refusal: SILOS_REFUSAL }), { max: MAX_SILOS, refusal: SILOS_REFUSAL }),
    ),
    case_id: nullable(integer({ min: 1, refusal: 'case_id must be a positive integer' })),
    document_ids: nullable(
      list(integer({ min: 1, max: MAX_DOCUMENT_ID, refusal: PINNED_REFUSAL }), {
        min: 1,
        max: MAX_PINNED,
        refusal: PINNED_REFUSAL,
      }),
    ),
    conversation_id: nullable(text({ refusal: 'Conversation not found' })),
  },
);

interface Asked {
  question: ChatQuestion;
  conversationId: string | null;
}

function readQuestion(ctx: Context, user: UserRow, body: Static<typeof QUESTION>): Asked {
  const state = ctx.store.state;
  const query = body.query.trim();
  const scope = body.scope ?? 'cross_portfolio';
  const mode = body.response_mode ?? 'targeted';
  const model = body.model ?? 'fast';
  const armedSilos = [...new Set(body.armed_silos ?? [])];
  const named: CaseRow | null =
    body.case_id === undefined || body.case_id === null ? null : namedCase(ctx, user, body.case_id);
  const caseRow = scope === 'within_case' ? named : null;
  if (scope === 'within_case' && !caseRow) fail(422, 'case_id is required to ask within a case');
  const pinned = body.document_ids ? [...new Set(body.document_ids)] : null;
  if (pinned && !caseRow) fail(422, 'document_ids can only be asked within a case');
  const conversation = body.conversation_id ?? null;
  if (conversation !== null && !ownConversation(state, user, conversation))
    notFound('Conversation not found');
  return {
    question: {
      query,
      model,
      mode,
      armedSilos,
      caseRow,
      pinned,
      portfolio: caseRow ? [] : visibleCases(state, user),
    },
    conversationId: conversation,
  };
}

function frame({ event, data }: ChatEvent, blankLine = true): string {
  return `event: ${event}\ndata: ${JSON.stringify(data)}${blankLine ? '\n\n' : ''}`;
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Writes the answer event by event at the configured pace, then the final answer, which is
 * stored (and given its ids) just before it is sent. The control surface's switches act on the
 * first answer piece (a token or the final answer) after the given number of tokens.
 */
async function streamAnswer(
  ctx: Context,
  reply: FastifyReply,
  user: UserRow,
  asked: Asked,
  script: ScriptedAnswer,
): Promise<void> {
  const { switches } = ctx.streams;
  const pace = ctx.streams.delayMs;
  const res = reply.raw;
  reply.hijack();
  // The headers set so far (the CORS answer among them) go out with the stream.
  const headers = Object.entries(reply.getHeaders()).filter(([, value]) => value !== undefined);
  res.writeHead(200, {
    ...(Object.fromEntries(headers) as OutgoingHttpHeaders),
    'content-type': 'text/event-stream; charset=utf-8',
    'cache-control': 'no-cache',
  });
  let closed = false;
  res.on('close', () => (closed = true));
  const write = (text: string) => new Promise<void>((resolve) => res.write(text, () => resolve()));
  const reached = (after: number | undefined, tokens: number, final: boolean) =>
    after !== undefined && (tokens >= after || final);
  let tokens = 0;
  let held = false;
  const done: ChatEvent = { event: 'done', data: {} };
  try {
    for (const event of [...script.events, done]) {
      if (closed) return;
      const final = event === done;
      if (event.event === 'token' || final) {
        if (!held && reached(switches.holdAfterTokens, tokens, final)) {
          held = true;
          await ctx.streams.hold();
          if (closed) return;
        }
        if (reached(switches.errorAfterTokens, tokens, final)) {
          await write(
            frame({ event: 'error', data: { message: switches.errorMessage ?? ERROR_EVENT_TEXT } }),
          );
          res.end();
          return;
        }
        if (reached(switches.dropAfterTokens, tokens, final)) {
          const block = frame(event);
          await write(block.slice(0, Math.ceil(block.length / 2)));
          res.destroy();
          return;
        }
      }
      if (final) {
        const { answer } = script;
        const stored = storeExchange(ctx.store.state, user, asked.conversationId, asked.question.query, {
          content: answer.full_text as string,
          model: answer.model as string,
          citations: answer.citations as Record<string, unknown>[],
          receipt: answer.receipt as Record<string, unknown>,
        });
        done.data = {
          ...answer,
          conversation_id: stored.conversationId,
          assistant_message_id: stored.messageId,
        };
      }
      await write(frame(event, !(final && switches.withoutFinalBlankLine)));
      if (event.event === 'token') tokens += 1;
      if (pace && !final) await sleep(pace);
    }
    res.end();
  } catch {
    res.destroy();
  }
}

export function chatRoutes(server: FastifyInstance, ctx: Context): void {
  const app = server.withTypeProvider<SchemaTypes>();
  const question = { bodyLimit: BODY_LIMITS.chatStream, schema: { body: QUESTION } };
  app.post('/api/chat/stream', question, async (request, reply) => {
    const user = await askingUser(ctx, request);
    const asked = readQuestion(ctx, user, request.body);
    const script = await scriptAnswer(ctx.store.state, asked.question);
    await streamAnswer(ctx, reply, user, asked, script);
  });

  app.get('/api/chat/conversations', async (request) => {
    const user = await askingUser(ctx, request);
    return { conversations: conversationList(ctx.store.state, user) };
  });

  app.get('/api/chat/conversations/:conversationId', async (request) => {
    const user = await askingUser(ctx, request);
    const id = String((request.params as { conversationId?: unknown }).conversationId ?? '');
    const conversation = ownConversation(ctx.store.state, user, id);
    if (!conversation) return notFound('Conversation not found');
    return conversationRecord(conversation);
  });
}
