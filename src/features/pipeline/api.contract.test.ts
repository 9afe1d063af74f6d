import { PDFDocument } from 'pdf-lib';
import { connectContractBackend } from '../../test/contractBackend';
import {
  createSubmission,
  fetchPipelineQueue,
  fetchPipelineStats,
  getCaseFailures,
  getCaseIntegrity,
  getCasePipelineStatus,
  getDocumentTrace,
  getIntakeRun,
  getNewSinceBriefing,
  listSubmissions,
  previewIntakeFolder,
  processStagedForCase,
  startCaseExtract,
  startIntakeRun,
  submitSubmission,
  uploadDocumentStaged,
  uploadSubmissionFile,
} from './api';
import { parseFolderRef } from './model';
import { manifestOf } from './submissions';

// Cases 15 and 21 are on the attorney's access; case 21 holds failed files.
const backend = connectContractBackend();
beforeEach(() => backend.signInAs('u-attorney'));

async function pdf(name: string): Promise<File> {
  const document = await PDFDocument.create();
  document.addPage().drawText(`${name}, drawn for the contract check`);
  return new File([new Uint8Array(await document.save())], name, { type: 'application/pdf' });
}

describe('the pipeline client against the local backend', () => {
  it('stages a file into a case, processes the case and follows the document', async () => {
    const staged = await uploadDocumentStaged(await pdf('Contract site log.pdf'), 15);
    expect(staged.document_id).toEqual(expect.any(Number));
    expect(await processStagedForCase(15)).toMatchObject({ processed: expect.any(Number) });
    const trace = await getDocumentTrace(staged.document_id!);
    expect(trace).toMatchObject({
      filename: 'Contract site log.pdf',
      case_id: 15,
      stage: expect.any(String),
    });

    const status = await getCasePipelineStatus(15);
    expect(status.total_docs).toEqual(expect.any(Number));
    expect(await getNewSinceBriefing(15)).toMatchObject({ has_briefing: expect.any(Boolean) });
    expect(['blocked', 'no_work', 'started', 'already_running']).toContain(
      (await startCaseExtract(15)).status,
    );
  });

  it('reads a case’s ingestion counts and its lists of failed files', async () => {
    const integrity = await getCaseIntegrity(21);
    expect(integrity.failed).toBeGreaterThan(0);
    const failures = await getCaseFailures(21);
    expect(failures.failures?.length).toBe(integrity.failed);
    expect(failures.failures?.every((f) => Number.isSafeInteger(f.document_id))).toBe(true);
  });

  it('reads the workbench’s queue and statistics for an administrator', async () => {
    backend.signInAs('u-admin');
    expect(Array.isArray(await fetchPipelineQueue())).toBe(true);
    const stats = await fetchPipelineStats();
    expect(stats.canonical_truth?.operational_buckets).toEqual(expect.any(Object));
  });

  it('previews a cloud folder from its sharing link and follows the run started on it', async () => {
    const folderRef = parseFolderRef('https://drive.google.com/drive/folders/1AbC_def-2?usp=sharing');
    const manifest = await previewIntakeFolder({ folderRef, caseId: 15 });
    expect(manifest.file_count).toBeGreaterThan(0);
    expect(manifest.total_bytes).toEqual(expect.any(Number));
    const run = await startIntakeRun({ folderRef, caseId: 15 });
    expect(run.workflow_id).toEqual(expect.any(String));
    expect((await getIntakeRun(run.workflow_id!)).status).toEqual(expect.any(String));
  });

  it('hands a case folder over for review: a draft, its file, the submit, then the list', async () => {
    const file = await pdf('Contract complaint.pdf');
    const draft = await createSubmission('Contract v. Check', manifestOf([file]));
    await uploadSubmissionFile(draft.id, file);
    await submitSubmission(draft.id);
    const listed = (await listSubmissions()).find((s) => s.id === draft.id);
    expect(listed).toMatchObject({ case_caption: 'Contract v. Check', status: expect.any(String) });
  });
});
