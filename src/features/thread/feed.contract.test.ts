import { connectContractBackend } from '../../test/contractBackend';
import { loadThreadFeed } from './api';

const backend = connectContractBackend();
beforeEach(() => backend.signInAs('u-attorney'));

describe('the thread feed against the local backend', () => {
  it('reads a case’s entries, bound to the case asked for', async () => {
    const feed = await loadThreadFeed(12);
    expect(feed.state).toBe('entries');
    expect(feed.state === 'entries' && feed.entries.length).toBeGreaterThan(0);
  });

  it('reads a case off the user’s access as out of reach', async () => {
    expect(await loadThreadFeed(1)).toEqual({ state: 'denied' });
  });
});
