import { ApiError } from './api';
import { answerFailure, jsonInit, okJson } from './request';

const answer = (status: number, body: string) => new Response(body, { status });

describe('answerFailure', () => {
  it('takes the detail, else the text with the status', async () => {
    expect((await answerFailure(answer(409, '{"detail":"Taken"}'), 'Save error')).message).toBe('Taken');
    expect((await answerFailure(answer(502, 'not json'), 'Save error')).message).toBe('Save error: 502');
    expect((await answerFailure(answer(500, '"text"'), 'Save error')).message).toBe('Save error: 500');
  });

  it('attaches the status only when asked', async () => {
    const plain = await answerFailure(answer(404, '{}'), 'Save error');
    expect(plain).not.toBeInstanceOf(ApiError);
    const withStatus = await answerFailure(answer(404, '{}'), 'Save error', true);
    expect(withStatus).toBeInstanceOf(ApiError);
    expect((withStatus as ApiError).status).toBe(404);
  });
});

describe('okJson', () => {
  it('reads a good answer and raises for a failed one', async () => {
    await expect(okJson(answer(200, '{"a":1}'), 'Read error')).resolves.toEqual({ a: 1 });
    await expect(okJson(answer(503, ''), 'Read error')).rejects.toThrow('Read error: 503');
  });
});

describe('jsonInit', () => {
  it('sends the body as JSON, keeping the extra options', () => {
    expect(jsonInit('PATCH', { a: 1 }, { credentials: 'include' })).toEqual({
      credentials: 'include',
      method: 'PATCH',
      headers: { 'Content-Type': 'application/json' },
      body: '{"a":1}',
    });
  });
});
