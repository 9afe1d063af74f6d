import { connectContractBackend } from '../../test/contractBackend';
import { fetchIngestionStatus } from './api';

const backend = connectContractBackend();
beforeEach(() => backend.signInAs('u-attorney'));

// Case 21 holds failed files.
describe('the ingestion status against the local backend', () => {
  it('reads a case’s counts and their breakdown together', async () => {
    const status = await fetchIngestionStatus(21, 3);
    expect(status.round).toBe(3);
    expect(status.integrity?.failed).toBeGreaterThan(0);
    expect(status.breakdown).toEqual(expect.any(Object));
  });
});
