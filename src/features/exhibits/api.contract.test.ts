import { connectContractBackend } from '../../test/contractBackend';
import { exportExhibits, getExhibitExportJob } from './api';

const backend = connectContractBackend();
beforeEach(() => backend.signInAs('u-attorney'));

describe('the exhibit export calls against the local backend', () => {
  it('starts a binder of two documents and reads its job', async () => {
    const job = await exportExhibits(12, [126, 127], 'binder');
    expect(job).toMatchObject({ job_id: expect.any(String), status: expect.any(String) });
    expect(await getExhibitExportJob(12, job.job_id!)).toMatchObject({
      job_id: job.job_id,
      format: 'binder',
    });
  });
});
