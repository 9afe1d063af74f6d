// Files a document into a case as a user's upload does, through the backend's own upload call,
// and answers its document id: for PDFs a test makes, opened then as any uploaded document.
import { BACKEND } from './ports';
import { loginAnswer, type SeedUserId } from './session';

export async function uploadDocument(
  caseId: number,
  filename: string,
  bytes: Uint8Array,
  user: SeedUserId = 'u-attorney',
): Promise<number> {
  const { access_token: token } = await loginAnswer(user);
  const form = new FormData();
  form.set('case_id', String(caseId));
  form.set('file', new Blob([bytes.slice()], { type: 'application/pdf' }), filename);
  const res = await fetch(`${BACKEND}/api/pipeline/upload`, {
    method: 'POST',
    headers: { authorization: `Bearer ${String(token)}` },
    body: form,
  });
  if (res.status !== 201) throw new Error(`upload of ${filename}: ${res.status} ${await res.text()}`);
  return ((await res.json()) as { document_id: number }).document_id;
}
