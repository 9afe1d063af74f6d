import { ApiError } from '../../lib/api';
import { connectContractBackend } from '../../test/contractBackend';
import { getCaseThread, markCaseThreadRead, postCaseMessage } from '../thread';
import { getCaseDocket } from '../docket';
import { getLaborLawSnapshots } from '../analysis';
import {
  correctCaseField,
  createCaseNote,
  fetchCase,
  fetchCases,
  fetchUnreadCounts,
  getCasePulse,
  setCasePriority,
} from './api';
import { isThreadMessage } from '../thread';

// Case 12 is on the attorney's access, with documents 126 and on; case 1 is not.
const backend = connectContractBackend();
beforeEach(() => backend.signInAs('u-attorney'));

describe('the case service against the local backend', () => {
  it('lists the cases and reads one case, its pulse, docket and snapshots bound to it', async () => {
    const cases = await fetchCases();
    expect(cases.length).toBeGreaterThan(0);
    expect(cases.every((c) => Number.isSafeInteger(c.id) && c.id > 0)).toBe(true);
    expect(cases.map((c) => c.id)).toContain(12);

    const record = await fetchCase(12);
    expect(record.case_caption).toEqual(expect.any(String));
    expect(record.documents?.length).toBeGreaterThan(0);
    expect((await getCasePulse(12)).case_id).toBe(12);
    expect(await getCaseDocket(12)).toMatchObject({ case_id: 12 });
    expect(await getLaborLawSnapshots(12)).toMatchObject({ available: expect.any(Boolean) });
  });

  it('posts a message citing a document, reads it back in the thread and marks the thread read', async () => {
    const body = `Contract check ${Date.now()}`;
    await postCaseMessage(12, { body, clientKey: crypto.randomUUID(), documentReferences: [126] });
    const feed = await getCaseThread(12);
    expect(feed.case_id).toBe(12);
    const posted = (feed.entries ?? []).filter(isThreadMessage).find((m) => m.body === body);
    expect(posted?.attachments?.map((a) => a.status)).toEqual(['referenced']);

    await markCaseThreadRead(12);
    expect((await fetchUnreadCounts()).counts).not.toHaveProperty('12');
  });

  it('adds a note, corrects a field and raises a case, each shown by the next read', async () => {
    const { note, replayed } = await createCaseNote(12, {
      content: 'Contract note',
      tag: 'discovery',
      author: 'Contract',
    });
    expect(replayed).toBe(false);
    expect(note).toMatchObject({ content: 'Contract note', tag: 'discovery', author: 'Contract' });

    await correctCaseField(12, {
      field: 'assigned_judge',
      value: 'Hon. Contract Check',
      source_note: 'contract',
    });
    await setCasePriority(12, true);
    const record = await fetchCase(12);
    expect(record.assigned_judge).toBe('Hon. Contract Check');
    expect(record.notes?.some((n) => n.id === note.id)).toBe(true);
    expect((await fetchCases()).find((c) => c.id === 12)?.is_priority).toBe(true);
  });

  it.each<[string, () => Promise<unknown>, number]>([
    ['a case off the user’s access', () => fetchCase(1), 403],
    ['a case that does not exist', () => fetchCase(999_999), 404],
  ])('raises the status of %s', async (_, call, status) => {
    const failure = await call().catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(ApiError);
    expect((failure as ApiError).status).toBe(status);
  });

  it('refuses a viewer’s write, which changes nothing', async () => {
    backend.signInAs('u-viewer');
    const before = (await fetchCases()).find((c) => c.id === 12)?.is_priority;
    await expect(setCasePriority(12, !before)).rejects.toThrow(/\S/);
    expect((await fetchCases()).find((c) => c.id === 12)?.is_priority).toBe(before);
  });
});
