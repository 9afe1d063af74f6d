import { isStartedRetry, retryRefusal, retryToast } from './retryAnswer';

describe('a retry answer', () => {
  it.each<[string, unknown, boolean]>([
    ['a started retry', { ok: true, status: 'reprocessing' }, true],
    ['text recovery run at once', { ok: true, status: 'reprocessing', work: 'ocr_reindex' }, true],
    ['a started retry without ok', { status: 'reprocessing' }, true],
    ['refused for good', { ok: false, status: 'not_implemented' }, false],
    ['at its retry limit', { ok: false, status: 'needs_decision' }, false],
    // Not a started retry, though nothing says ok is false.
    ['a dismissed document', { status: 'dismissed' }, false],
    ['a retry that itself failed', { ok: true, status: 'failed' }, false],
    ['no status at all', { ok: true }, false],
    ['no answer', null, false],
  ])('%s: started %s', (_case, answer, started) => expect(isStartedRetry(answer)).toBe(started));

  it('tells why it did not start: the detail, else the reason', () => {
    expect(retryRefusal({ detail: 'Re-upload it', reason: 'damaged' })).toBe('Re-upload it');
    expect(retryRefusal({ reason: 'damaged' })).toBe('damaged');
    expect(retryRefusal({ detail: ['a', 'b'] })).toBe('["a","b"]');
    expect(retryRefusal({})).toBeNull();
  });

  it.each<[unknown, { variant: string; text: string }]>([
    [
      { ok: true, status: 'reprocessing' },
      { variant: 'success', text: 'Document #8 retry started' },
    ],
    [
      { ok: false, status: 'needs_decision', detail: 'Limit of 5 reached' },
      { variant: 'error', text: 'Limit of 5 reached' },
    ],
    [
      { ok: false, status: 'needs_decision', reason: 'limit' },
      { variant: 'error', text: 'Document #8 reached its retry limit' },
    ],
    [
      { ok: false, status: 'dismissed', detail: 'Dismissed before' },
      { variant: 'error', text: 'Dismissed before' },
    ],
    [
      { ok: true, status: 'failed' },
      { variant: 'error', text: 'Document #8 was not retried' },
    ],
  ])('the ingestion panel toasts %j as %j', (answer, toast) => expect(retryToast(8, answer)).toEqual(toast));
});
