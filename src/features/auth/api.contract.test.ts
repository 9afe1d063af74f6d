import { connectContractBackend } from '../../test/contractBackend';
import {
  createUser,
  getFirmCases,
  getUserCases,
  listFirms,
  listUsers,
  saveFirmCases,
  saveUserCases,
  sendAccountLink,
  updateUser,
} from '../admin';
import { listAllCases } from '../cases';
import { completePasswordSetup, getMe, requestPasswordReset, saveMyColor, verifySetupLink } from './api';

const backend = connectContractBackend();

describe('the account and access calls against the local backend', () => {
  it('reads the current user and stores their colour', async () => {
    backend.signInAs('u-attorney');
    expect(await getMe()).toMatchObject({ email: 'dana.okoro@harrowgate.com', role: 'attorney' });
    await saveMyColor('cobalt');
    expect((await getMe()).color).toBe('cobalt');
  });

  it('creates a user whose set-up link verifies and completes, then changes the user', async () => {
    backend.signInAs('u-admin');
    const email = `contract.${Date.now()}@harrowgate.com`;
    const created = await createUser({ email, role: 'attorney', org_id: 1, send_email: false });
    const token = new URL(created.account_setup!.url).searchParams.get('token')!;
    expect(await verifySetupLink(token)).toEqual({ purpose: 'invite', email });
    await completePasswordSetup(token, 'a-long-contract-password', 'cobalt');
    await expect(verifySetupLink(token)).rejects.toThrow(/\S/);

    const listed = (await listUsers()).find((u) => u.email === email)!;
    expect(listed).toMatchObject({ role: 'attorney', org_id: 1 });
    expect(await updateUser(listed.id, { role: 'viewer' })).toMatchObject({ role: 'viewer' });
    const reset = await sendAccountLink(listed.id, { send_email: false });
    expect(reset.url).toMatch(/\/account\/setup\?token=/);
    await saveUserCases(listed.id, [12, 15]);
    expect((await getUserCases(listed.id)).case_ids).toEqual([12, 15]);
  });

  it('reads and saves a firm’s cases, and lists every case with the skeletons', async () => {
    backend.signInAs('u-admin');
    const [firm] = await listFirms();
    const { case_ids } = await getFirmCases(firm!.id);
    await saveFirmCases(firm!.id, case_ids);
    expect((await getFirmCases(firm!.id)).case_ids).toEqual([...case_ids].sort((a, b) => a - b));
    const all = await listAllCases();
    expect(all.length).toBeGreaterThan(0);
  });

  it('asks for a password reset and reads the answer’s message', async () => {
    expect(await requestPasswordReset('dana.okoro@harrowgate.com')).toEqual(expect.any(String));
  });
});
