import { connectContractBackend } from '../../test/contractBackend';
import { listReports, runReport } from './api';

const backend = connectContractBackend();
beforeEach(() => backend.signInAs('u-cfo'));

describe('the report calls against the local backend', () => {
  it('lists the templates and runs the first that can run', async () => {
    const templates = await listReports();
    const runnable = templates.find((t) => t.runnable !== false)!;
    const run = await runReport(runnable.id, {});
    expect(run.run_id).toEqual(expect.any(String));
    expect(Array.isArray(run.rows)).toBe(true);
  });
});
