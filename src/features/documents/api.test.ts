import { AxiosError, AxiosHeaders, CanceledError } from 'axios';
import { API_BASE } from '../../lib/api';
import { createViewerHttpClient, failureStatus, viewerFailure, VIEWER_TIMEOUT_MS } from './api';

describe('the viewer’s HTTP client', () => {
  it('gives up on a request after 15 s and goes to the configured backend', () => {
    const client = createViewerHttpClient();
    expect(client.defaults.timeout).toBe(VIEWER_TIMEOUT_MS);
    expect(VIEWER_TIMEOUT_MS).toBe(15_000);
    expect(client.defaults.baseURL).toBe(API_BASE);
  });

  it.each<[string, unknown, number | 'network_error' | 'error', boolean]>([
    [
      'an answer with a status',
      new AxiosError('bad', 'ERR_BAD_REQUEST', undefined, undefined, {
        status: 403,
        data: { detail: 'No' },
        statusText: '',
        headers: {},
        config: { headers: new AxiosHeaders() },
      }),
      403,
      false,
    ],
    ['no answer', new AxiosError('Network Error', 'ERR_NETWORK'), 'network_error', false],
    ['a time-out', new AxiosError('timeout of 15000ms exceeded', 'ECONNABORTED'), 'network_error', false],
    ['an answer the viewer refused', new Error('The address names another document.'), 'error', false],
    ['a cancellation', new CanceledError(), 'network_error', true],
  ])('reads %s', (_what, error, status, aborted) => {
    const failure = viewerFailure(error);
    expect(failureStatus(failure)).toBe(status);
    expect(failure.aborted).toBe(aborted);
  });
});
