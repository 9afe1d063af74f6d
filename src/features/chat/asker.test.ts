import type { ChatStreamCallbacks } from './api';
import { ChatAsker } from './asker';
import { CLOSED_MARKER, STOPPED_MARKER, type ChatStreamRequest } from './model';
import { PANEL_ERROR_TEXT } from './scope';
import { useChatStore } from './store';

const store = () => useChatStore.getState();

interface Call {
  request: ChatStreamRequest;
  callbacks: ChatStreamCallbacks;
  aborted: boolean;
}

/** A stream client whose answers the test writes by hand. */
function fakeStream() {
  const calls: Call[] = [];
  const stream = (request: ChatStreamRequest, callbacks: ChatStreamCallbacks) => {
    const call: Call = { request, callbacks, aborted: false };
    calls.push(call);
    return {
      abort: () => {
        call.aborted = true;
      },
    };
  };
  return { stream, calls };
}

type Step =
  | ['ask', string]
  | ['token', number, string]
  | ['done', number, string]
  | ['fail', number, string]
  | ['stop']
  | ['close']
  | ['leave', string]
  | ['enter', string];

function run(steps: Step[], asker: ChatAsker, calls: Call[]) {
  for (const step of steps) {
    switch (step[0]) {
      case 'ask':
        asker.ask({ query: step[1] });
        break;
      case 'token':
        calls[step[1]]!.callbacks.onToken?.(step[2]);
        break;
      case 'done':
        calls[step[1]]!.callbacks.onDone?.({ full_text: step[2], conversation_id: `c-${step[1]}` });
        break;
      case 'fail':
        calls[step[1]]!.callbacks.onError?.(new Error(step[2]));
        break;
      case 'stop':
        asker.stop();
        break;
      case 'close':
        asker.close();
        break;
      case 'leave':
        asker.leave(step[1]);
        break;
      case 'enter':
        asker.enter(step[1]);
        break;
    }
  }
}

const contents = () => store().messages.map((m) => m.content);

beforeEach(() => useChatStore.setState(useChatStore.getInitialState(), true));

describe('asking, stopping and switching threads', () => {
  it.each<[string, Step[], (string | undefined)[], string | null, boolean[]]>([
    [
      'an answer ends in the thread',
      [
        ['ask', 'q'],
        ['token', 0, 'An'],
        ['done', 0, 'Answer'],
      ],
      ['q', 'Answer'],
      null,
      [false],
    ],
    [
      'a stop after some text keeps it, marked as stopped, and a late answer adds nothing',
      [['ask', 'q'], ['token', 0, 'Part '], ['stop'], ['done', 0, 'Late'], ['token', 0, 'more']],
      ['q', `Part\n\n${STOPPED_MARKER}`],
      null,
      [true],
    ],
    [
      'a stop before any text says "Cancelled"',
      [['ask', 'q'], ['token', 0, '  '], ['stop'], ['fail', 0, 'late failure']],
      ['q'],
      'Cancelled',
      [true],
    ],
    [
      'a newer question drops the partial text of the one before, whose late answer adds nothing',
      [
        ['ask', 'first'],
        ['token', 0, 'Half'],
        ['ask', 'second'],
        ['done', 0, 'Late'],
        ['done', 1, 'Second answer'],
      ],
      ['first', 'second', 'Second answer'],
      null,
      [true, false],
    ],
    [
      'a failure shows the fixed text, keeping the partial answer',
      [
        ['ask', 'q'],
        ['token', 0, 'Part'],
        ['fail', 0, 'Stream error: 500'],
      ],
      ['q', 'Part\n\n[Answer interrupted before completion.]'],
      PANEL_ERROR_TEXT,
      [false],
    ],
    [
      'closing keeps what streamed, marked as closed',
      [['ask', 'q'], ['token', 0, 'Part'], ['close'], ['done', 0, 'Late']],
      ['q', `Part\n\n${CLOSED_MARKER}`],
      null,
      [true],
    ],
    ['a stop with nothing asked changes nothing', [['stop']], [], null, []],
  ])('%s', (_, steps, thread, error, aborted) => {
    const { stream, calls } = fakeStream();
    const asker = new ChatAsker({ stream, errorMessage: PANEL_ERROR_TEXT });
    run(steps, asker, calls);
    expect(contents()).toEqual(thread);
    expect(store().error).toBe(error);
    expect(store().isStreaming).toBe(false);
    expect(calls.map((c) => c.aborted)).toEqual(aborted);
    expect(asker.asking).toBe(false);
  });

  it('parks a cut answer with the thread it was asked in; a late answer lands in neither thread', () => {
    const { stream, calls } = fakeStream();
    const asker = new ChatAsker({ stream });
    run(
      [
        ['enter', 'case:7'],
        ['ask', 'q'],
        ['token', 0, 'Part'],
        ['leave', 'case:7'],
        ['enter', 'case:9'],
        ['done', 0, 'Late'],
      ],
      asker,
      calls,
    );
    expect(contents()).toEqual([]);
    expect(store().conversationId).toBeNull();
    run(
      [
        ['leave', 'case:9'],
        ['enter', 'case:7'],
      ],
      asker,
      calls,
    );
    expect(contents()).toEqual(['q', `Part\n\n${CLOSED_MARKER}`]);
    expect(store().isStreaming).toBe(false);
  });

  it('tells the caller of the answer only while the question is current, and continues its conversation', () => {
    const { stream, calls } = fakeStream();
    const afterDone = vi.fn();
    const asker = new ChatAsker({ stream });
    asker.ask({ query: 'one' }, afterDone);
    run([['done', 0, 'First']], asker, calls);
    expect(store().conversationId).toBe('c-0');
    expect(afterDone).toHaveBeenCalledTimes(1);
    asker.ask({ query: 'two', conversation_id: 'c-0' }, afterDone);
    expect(calls[1]!.request.conversation_id).toBe('c-0');
    run(
      [
        ['enter', 'portfolio'],
        ['done', 1, 'Late'],
      ],
      asker,
      calls,
    );
    expect(afterDone).toHaveBeenCalledTimes(1);
    expect(asker.asking).toBe(false);
  });

  it.each<[string, ChatStreamRequest, number | null]>([
    ['within a case', { query: 'q', scope: 'within_case', case_id: 7 }, 7],
    ['across the portfolio', { query: 'q', scope: 'cross_portfolio' }, null],
  ])('stamps a correction proposal of a question %s with the case asked about', (_, request, caseId) => {
    const { stream, calls } = fakeStream();
    new ChatAsker({ stream, withProposals: true }).ask(request);
    calls[0]!.callbacks.onCorrectionProposal?.({ proposal_id: 'cp-1', field: 'court' });
    expect(store().messages.at(-1)).toMatchObject({ role: 'proposal', proposalCaseId: caseId });
  });

  it('keeps the handle of a stream that is still running, and none of one that settled at once', () => {
    const asker = new ChatAsker({
      stream: (_request, callbacks) => {
        callbacks.onDone?.({ full_text: 'At once' });
        return { abort: () => {} };
      },
    });
    asker.ask({ query: 'q' });
    expect(asker.asking).toBe(false);
    expect(contents()).toEqual(['q', 'At once']);
  });
});
