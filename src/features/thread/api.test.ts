import { stubFetch, textAnswer } from '../../test/fetchStub';
import { getCaseThread, markCaseThreadRead, postCaseMessage } from './api';

let stub: ReturnType<typeof stubFetch>;
const answerWith = (status: number, body?: unknown) => {
  stub = stubFetch(async () => textAnswer(status, body));
};
afterEach(() => vi.unstubAllGlobals());

describe('thread calls', () => {
  it('reads the thread with its limit and the browser credentials', async () => {
    answerWith(200, { case_id: 3, entries: [] });
    await getCaseThread(3);
    await getCaseThread('3', 1);
    expect(stub.sent(0)).toMatchObject({
      url: '/api/cases/3/messages?limit=200',
      init: { credentials: 'include' },
    });
    expect(stub.sent(0).init).toEqual({ credentials: 'include' });
    expect(stub.sent(1).url).toBe('/api/cases/3/messages?limit=1');
  });

  it.each([
    ['a plain message', ['hi'], { body: 'hi', reply_to_message_id: null }],
    [
      'a reply with a client key',
      ['hi', 9, 'k-1'],
      { body: 'hi', reply_to_message_id: 9, client_key: 'k-1' },
    ],
    ['an empty reference list', ['hi', null, null, []], { body: 'hi', reply_to_message_id: null }],
    [
      'references',
      ['hi', null, undefined, [{ document_id: 4 }]],
      { body: 'hi', reply_to_message_id: null, document_references: [{ document_id: 4 }] },
    ],
  ] as const)('posts %s', async (_what, args, body) => {
    answerWith(201, { id: 1 });
    await postCaseMessage(5, ...(args as unknown as [string]));
    expect(stub.sent().url).toBe('/api/cases/5/messages');
    expect(stub.sent().init).toMatchObject({ method: 'POST', credentials: 'include' });
    expect(stub.sent().body).toEqual(body);
  });

  it('sends the same message given as arguments or as one object', async () => {
    answerWith(201, {});
    await postCaseMessage(5, 'hi', null, 'k-1', [4]);
    await postCaseMessage(5, { body: 'hi', clientKey: 'k-1', documentReferences: [4] });
    expect(stub.sent(1)).toEqual(stub.sent(0));
  });

  it.each([
    ['getCaseThread', () => getCaseThread(5), 'Thread error: 500'],
    ['postCaseMessage', () => postCaseMessage(5, 'x'), 'Post message error: 500'],
    ['markCaseThreadRead', () => markCaseThreadRead(5), 'Mark read error: 500'],
  ])('%s follows the usual convention', async (_name, call, text) => {
    answerWith(500, '<html>oops</html>');
    await expect(call()).rejects.toMatchObject({ message: text, status: 500 });
    answerWith(403, { detail: 'Not available on your access' });
    await expect(call()).rejects.toMatchObject({ message: 'Not available on your access', status: 403 });
  });
});
