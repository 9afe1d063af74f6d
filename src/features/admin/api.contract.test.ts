import { connectContractBackend } from '../../test/contractBackend';
import {
  approveSubmission,
  deleteCredential,
  getSiloHealth,
  issueOperatorKey,
  issueUserKey,
  listOperatorKeys,
  listSubmissionsForReview,
  listUserKeys,
  rejectSubmission,
  revokeCredential,
} from './api';

const backend = connectContractBackend();
beforeEach(() => backend.signInAs('u-admin'));

describe('the administration calls against the local backend', () => {
  it('issues, lists, revokes and deletes agent keys', async () => {
    const operator = await issueOperatorKey(`Contract operator ${Date.now()}`);
    expect(operator.token).toEqual(expect.any(String));
    const listed = (await listOperatorKeys()).find((k) => k.id === operator.credential!.id);
    expect(listed).toMatchObject({ is_active: true, scopes: expect.arrayContaining(['mcp:portfolio']) });
    await revokeCredential(listed!.id);
    await deleteCredential(listed!.id);
    expect((await listOperatorKeys()).some((k) => k.id === listed!.id)).toBe(false);

    const bound = await issueUserKey('u-viewer', 'Contract viewer key');
    expect((await listUserKeys('u-viewer')).map((k) => k.id)).toContain(bound.credential!.id);
  });

  it('approves one submission awaiting review onto a case and returns another with a reason', async () => {
    const waiting = (await listSubmissionsForReview()).filter((s) => s.status === 'submitted');
    expect(waiting.length).toBeGreaterThanOrEqual(2);
    expect(await approveSubmission(waiting[0]!.id, 12)).toMatchObject({ case_id: 12, created_case: false });
    await rejectSubmission(waiting[1]!.id, 'Missing the complaint');
    const after = await listSubmissionsForReview();
    expect(after.find((s) => s.id === waiting[1]!.id)).toMatchObject({
      reject_reason: 'Missing the complaint',
    });
  });

  it('reads the silos’ health', async () => {
    const report = await getSiloHealth();
    expect(report.checked).toBe(report.silos.length);
  });
});
