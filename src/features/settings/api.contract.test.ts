import { connectContractBackend } from '../../test/contractBackend';
import {
  getProviderKeys,
  issuePersonalKey,
  listPersonalKeys,
  revokePersonalKey,
  saveProviderKey,
} from './api';

const backend = connectContractBackend();

describe('the settings calls against the local backend', () => {
  it('makes, lists and revokes a personal agent key', async () => {
    backend.signInAs('u-viewer');
    const issued = await issuePersonalKey('Contract key');
    expect(issued.token).toEqual(expect.any(String));
    const listed = (await listPersonalKeys()).find((k) => k.name === 'Contract key')!;
    expect(listed.is_active).toBe(true);
    expect(await revokePersonalKey(listed.id)).toMatchObject({ is_active: false });
  });

  it('stores a model-provider key and removes it again', async () => {
    backend.signInAs('u-cfo');
    expect((await saveProviderKey('xai', 'xai-contract-key')).xai).toEqual({
      configured: true,
      source: 'user',
    });
    expect((await getProviderKeys()).xai?.source).toBe('user');
    expect((await saveProviderKey('xai', null)).xai?.source).not.toBe('user');
  });
});
