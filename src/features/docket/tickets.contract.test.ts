import { connectContractBackend } from '../../test/contractBackend';
import { fetchDocket } from './api';

const backend = connectContractBackend();
beforeEach(() => backend.signInAs('u-attorney'));

describe('the docket read against the local backend', () => {
  it('reads a case’s docket entries with a ticket newer than any before', async () => {
    const first = await fetchDocket(12);
    const second = await fetchDocket(12);
    expect(first.record?.case_id).toBe(12);
    expect(first.record?.entries.length).toBeGreaterThan(0);
    expect(second.ticket).toBeGreaterThan(first.ticket);
  });
});
