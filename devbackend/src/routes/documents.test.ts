import { SPECIMEN_CASE_ID, TRANSCRIPT_PAGES } from '../seed/specimens.js';
import { NO_TEXT } from '../store/documentContent.js';
import { advance } from '../store/processing.js';
import { testBackend, type TestBackend } from '../test-support.js';

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend();
});
afterEach(() => backend.app.close());

const state = () => backend.ctx.store.state;
const specimen = (match: (filename: string) => boolean) =>
  state().documents.find((d) => d.case_id === SPECIMEN_CASE_ID && match(d.filename))!;
const firmDoc = (type: string) =>
  state().documents.find(
    (d) => d.document_type === type && state().cases.find((c) => c.id === d.case_id)!.firm_id === 1,
  )!;
const foreignDoc = () =>
  state().documents.find((d) => state().cases.find((c) => c.id === d.case_id)!.firm_id !== 1)!;

async function get(url: string, user: string | null = 'u-attorney') {
  return backend.as(user)({ method: 'GET', url, headers: { host: '127.0.0.1:8787' } });
}

describe('document addresses', () => {
  it('names the content path of the asked document, and a signed storage link for a photograph', async () => {
    const pdf = firmDoc('verified_complaint');
    const answer = (await get(`/api/pipeline/document/${pdf.id}/url`)).json();
    expect(answer).toEqual({
      url: `http://127.0.0.1:8787/api/pipeline/document/${pdf.id}/content`,
      content_type: 'application/pdf',
      filename: pdf.filename,
    });

    const photo = firmDoc('photograph');
    const link = new URL((await get(`/api/pipeline/document/${photo.id}/url`)).json().url);
    expect(link.pathname).toBe(`/storage/documents/${photo.id}`);
    const bytes = await get(`${link.pathname}${link.search}`, null);
    expect(bytes.statusCode).toBe(200);
    expect(bytes.headers['content-type']).toBe('image/jpeg');
    expect([...bytes.rawPayload.subarray(0, 3)]).toEqual([0xff, 0xd8, 0xff]);

    // A link for one document opens no other, and a changed signature opens nothing.
    const other = `/storage/documents/${pdf.id}${link.search}`;
    expect((await get(other, null)).statusCode).toBe(403);
    const forged = link.search.replace(/signature=./, (s) =>
      s.endsWith('0') ? 'signature=1' : 'signature=0',
    );
    expect((await get(`${link.pathname}${forged}`, null)).statusCode).toBe(403);
  });

  it.each([
    ['a document of a case outside the firm', () => foreignDoc().id, 403],
    ['a document that does not exist', () => 99_999, 404],
  ])('refuses %s', async (_what, id, status) => {
    for (const path of ['url', 'content'])
      expect((await get(`/api/pipeline/document/${id()}/${path}`)).statusCode).toBe(status);
    expect((await get(`/api/chat/document/${id()}/text`)).statusCode).toBe(status);
    expect((await get(`/api/pipeline/document/${id()}/url`, null)).statusCode).toBe(401);
  });
});

describe('document content', () => {
  it.each([
    ['a generated PDF', () => firmDoc('verified_complaint'), 'application/pdf', '%PDF-'],
    ['a TIFF scan', () => specimen((f) => f.endsWith('.tif')), 'image/tiff', 'II*\u0000'],
    ['an e-mail', () => specimen((f) => f.endsWith('.eml')), 'message/rfc822', 'From: Claims desk'],
    [
      'a damaged upload, whose bytes are no PDF',
      () => state().documents.find((d) => d.damaged)!,
      'application/pdf',
      'PK',
    ],
    [
      'a scan without text, as blank pages',
      () => state().documents.find((d) => d.filename === 'Scanned Authorization.pdf')!,
      'application/pdf',
      '%PDF-',
    ],
  ])('serves %s with its media type', async (_what, doc, type, start) => {
    const d = doc();
    // An attorney of the case's own firm reads it (the administrator sees every case).
    const res = await get(`/api/pipeline/document/${d.id}/content`, 'u-admin');
    expect(res.statusCode).toBe(200);
    expect(res.headers['content-type']).toBe(type);
    expect(res.rawPayload.subarray(0, start.length).toString('latin1')).toBe(start);
    expect((await get(`/api/pipeline/document/${d.id}/url`, 'u-admin')).json().content_type).toBe(type);
  });

  it('generates the long transcript only when first asked for, page by page', async () => {
    const doc = specimen((f) => f.includes('Full Day'));
    expect(doc.pages).toBeNull();
    const { text } = (await get(`/api/chat/document/${doc.id}/text`)).json();
    const pages = text.split('\n\n').filter((p: string) => p.startsWith('EXAMINATION'));
    expect(pages).toHaveLength(TRANSCRIPT_PAGES);
    expect(text).toContain(`exhibit 250 is before you.`);
    expect(text).toContain(`Page ${TRANSCRIPT_PAGES} of ${TRANSCRIPT_PAGES}`);
  });

  it.each([
    [
      'a court paper: its page texts',
      () => firmDoc('verified_complaint'),
      (t: string) => t.includes('Index No.'),
    ],
    ['a photograph: no text', () => firmDoc('photograph'), (t: string) => t === NO_TEXT],
    [
      'a failed scan: no text',
      () => state().documents.find((d) => d.filename === 'Scanned Authorization.pdf')!,
      (t: string) => t === NO_TEXT,
    ],
  ])('answers the extracted text of %s', async (_what, doc, check) => {
    const res = await get(`/api/chat/document/${doc().id}/text`, 'u-admin');
    expect(res.statusCode).toBe(200);
    expect(res.json().document_id).toBe(doc().id);
    expect(check(res.json().text)).toBe(true);
  });
});

describe('type correction', () => {
  const patch = (id: number, body: unknown, user = 'u-attorney') =>
    backend.as(user)({ method: 'PATCH', url: `/api/pipeline/document/${id}/type`, payload: body as object });

  it('sets and confirms the type, clears derived intelligence and schedules a re-extraction', async () => {
    const doc = state().documents.find(
      (d) => d.has_intelligence && state().cases.find((c) => c.id === d.case_id)!.firm_id === 1,
    )!;
    const classified = doc.document_type;
    const res = await patch(doc.id, { document_type: 'order', source: 'correct' });
    expect(res.statusCode).toBe(200);
    const answer = res.json();
    expect(answer).toMatchObject({ reextraction_scheduled: true, reextraction_runner: 'temporal' });
    expect(Object.values(answer.intelligence_deleted as Record<string, number>).every((n) => n > 0)).toBe(
      true,
    );
    // The classified type stays beside the confirmed one, as the service keeps them.
    expect(doc).toMatchObject({
      document_type: classified,
      confirmed_document_type: 'order',
      has_intelligence: false,
    });
    const record = (await get(`/api/cases/${doc.case_id}`)).json();
    expect(record.documents.find((d: { id: number }) => d.id === doc.id)).toMatchObject({
      document_type: classified,
      confirmed_document_type: 'order',
    });

    // The re-extraction rebuilds the intelligence once its time has come.
    advance(state(), Date.now() + 60_000);
    expect(doc.has_intelligence).toBe(true);
    // The confirmed type again is no change: nothing is cleared.
    expect((await patch(doc.id, { document_type: 'order' })).json()).toMatchObject({
      intelligence_deleted: {},
      reextraction_scheduled: false,
    });
    expect(doc.has_intelligence).toBe(true);
  });

  it('leaves the re-extraction to the running update of the case, and says so', async () => {
    const doc = state().documents.find(
      (d) => d.has_intelligence && state().cases.find((c) => c.id === d.case_id)!.firm_id === 1,
    )!;
    expect((await patch(doc.id, { document_type: 'order' })).json().reextraction_scheduled).toBe(true);
    const other = state().documents.find(
      (d) => d.case_id === doc.case_id && d.has_intelligence && d.id !== doc.id,
    )!;
    const answer = (await patch(other.id, { document_type: 'exhibit' })).json();
    expect(answer.reextraction_scheduled).toBe(false);
    expect(answer.reextraction_runner).toBeUndefined();
    expect(Object.keys(answer.intelligence_deleted)).not.toHaveLength(0);
  });

  it.each([
    ['a viewer', 'u-viewer', { document_type: 'order' }, 403],
    ['a key that is no type key', 'u-attorney', { document_type: 'Order!' }, 422],
    ['no key', 'u-attorney', { source: 'correct' }, 422],
    ['another source', 'u-attorney', { document_type: 'order', source: 'guess' }, 422],
  ])('refuses %s', async (_what, user, body, status) => {
    const doc = firmDoc('verified_answer');
    const res = await patch(doc.id, body, user);
    expect(res.statusCode).toBe(status);
    expect(doc.document_type).toBe('verified_answer');
  });
});
