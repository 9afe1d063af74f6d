import { connectContractBackend } from '../../test/contractBackend';
import { createViewerHttpClient, getDocumentText, loadAccess, patchDocumentType } from './api';

const backend = connectContractBackend();
beforeEach(() => backend.signInAs('u-attorney'));

/** The viewer's own client, sending through fetch so that the test's backend answers it. */
function viewerClient() {
  const client = createViewerHttpClient();
  client.defaults.adapter = 'fetch';
  return client;
}

// Document 126 belongs to case 12, on the attorney's access.
describe('the document viewer calls against the local backend', () => {
  it('reads a document’s address and its bytes, its extracted text, and corrects its type', async () => {
    const client = viewerClient();
    const load = await loadAccess(client, 126, new AbortController().signal);
    expect(load).toMatchObject({
      status: 200,
      access: { content_type: 'application/pdf', authenticatedBlob: true },
      bytes: expect.any(Blob),
    });
    const { text } = await getDocumentText(client, 126);
    expect(text.length).toBeGreaterThan(0);
    expect(await patchDocumentType(client, 126, 'osha_300_log')).toEqual(expect.any(Object));
  });
});
