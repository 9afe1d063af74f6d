import { act, fireEvent, render, screen, within } from '@testing-library/react';
import type { Mock } from 'vitest';
import { forgetUser } from '../../../lib/forgetUser';
import { perfMark } from '../../../lib/telemetry';
import { deferred } from '../../../test/deferred';
import { useAccessRole } from '../../auth';
import {
  UploadError,
  getDocumentTrace,
  uploadDocumentWithProgress,
  type UploadProgressOptions,
  type UploadResult,
} from '../../pipeline';
import { DocumentUploadPanel } from './DocumentUploadPanel';

vi.mock('../../pipeline', async (original) => ({
  ...(await original<typeof import('../../pipeline')>()),
  uploadDocumentWithProgress: vi.fn(),
  getDocumentTrace: vi.fn(),
}));
vi.mock('../../auth', async (original) => ({
  ...(await original<typeof import('../../auth')>()),
  useAccessRole: vi.fn(),
}));
vi.mock('../../../lib/telemetry', async (original) => ({
  ...(await original<typeof import('../../../lib/telemetry')>()),
  perfMark: vi.fn(),
}));

const upload = vi.mocked(uploadDocumentWithProgress);
const trace = vi.mocked(getDocumentTrace);
const ready = {
  status: 'complete',
  document_type: 'verified_answer',
  review_state: { text_extracted: true },
  indexing: { status: 'queryable', chunk_count: 9 },
};
const duplicate: UploadResult = {
  status: 'skipped',
  duplicate_match: 'filename',
  overwrite_allowed: true,
  existing_document_id: 31,
  existing_filename: 'Answer.pdf',
  detail: 'A document named "Answer.pdf" is already on file.',
};

const pdf = (name: string, size = 3) => new File([new Uint8Array(size)], name, { type: 'application/pdf' });
const settle = () => act(async () => {});
const wait = (ms: number) => act(async () => vi.advanceTimersByTimeAsync(ms));
const button = (name: string) => screen.getByRole('button', { name });

let onUploaded: Mock<() => void>;
let onViewExisting: Mock<(documentId: number) => void>;

function panel() {
  render(<DocumentUploadPanel caseId={12} onUploaded={onUploaded} onViewExisting={onViewExisting} />);
}

function pick(files: File[]) {
  fireEvent.change(screen.getByTestId('upload-file-input'), { target: { files } });
}

beforeEach(() => {
  // The batches live outside the panel, as they do for a change of user.
  forgetUser();
  vi.useFakeTimers();
  onUploaded = vi.fn();
  onViewExisting = vi.fn();
  vi.mocked(useAccessRole).mockReturnValue({ readOnly: false, roleLoading: false });
  vi.mocked(perfMark).mockReset();
  upload.mockReset();
  trace.mockReset().mockResolvedValue(ready);
});
afterEach(() => {
  vi.useRealTimers();
  delete window.__DESKTOP__;
});

describe('DocumentUploadPanel', () => {
  it('uploads one file after another with progress, follows each to its end and refetches the case once', async () => {
    const first = deferred<UploadResult>();
    let report: UploadProgressOptions['onProgress'];
    upload
      .mockImplementationOnce((_file, _case, options) => {
        report = options?.onProgress;
        return first.promise;
      })
      .mockResolvedValueOnce(duplicate)
      .mockResolvedValueOnce({ status: 'failed', error_message: 'Could not convert the document' });
    panel();
    pick([pdf('Answer v2.pdf'), pdf('Answer.pdf'), pdf('Broken.pdf')]);
    await settle();
    expect(screen.getByText('Uploading 3 documents — 0 of 3 done')).toBeInTheDocument();
    act(() => report?.(40));
    expect(screen.getByRole('progressbar', { name: 'Uploading Answer v2.pdf' })).toHaveAttribute(
      'aria-valuenow',
      '40',
    );
    expect(screen.getByText('Uploading… 40%')).toBeInTheDocument();
    expect(upload).toHaveBeenCalledTimes(1);

    act(() => report?.(100));
    expect(
      screen.getByText('Running OCR and classification — large files can take several minutes'),
    ).toBeInTheDocument();
    trace.mockResolvedValueOnce({ status: 'processing', indexing: { status: 'not_indexed' } });
    first.resolve({ status: 'processing', document_id: 90 });
    await settle();
    await wait(1000);
    expect(screen.getByText('Processing — OCR and classification · 1s')).toBeInTheDocument();
    await wait(3000);

    expect(upload).toHaveBeenCalledTimes(3);
    expect(
      upload.mock.calls.map(([file, caseId, options]) => [file.name, caseId, options?.allowOverwrite]),
    ).toEqual([
      ['Answer v2.pdf', 12, false],
      ['Answer.pdf', 12, false],
      ['Broken.pdf', 12, false],
    ]);
    const result = screen.getByRole('status');
    expect(result).toHaveTextContent('1 document uploaded · 1 item skipped · 1 upload failed');
    const lines = within(result)
      .getAllByRole('listitem')
      .map((li) => li.textContent);
    expect(lines).toEqual([
      'OKAnswer v2.pdf — Verified Answer',
      `SkipAnswer.pdf — ${duplicate.detail}Upload as Updated Version`,
      'FailBroken.pdf — Could not convert the document',
    ]);
    expect(button('Try again')).toBeInTheDocument();
    expect(onUploaded).toHaveBeenCalledTimes(1);
    expect(
      vi.mocked(perfMark).mock.calls.find(([name]) => name === 'document.upload_to_queryable')?.[2],
    ).toEqual({
      case_id: 12,
      document_id: 90,
      chunk_count: 9,
      document_type: 'verified_answer',
      timed_out: false,
    });
    await wait(60_000);
    expect(screen.getByRole('status')).toBeInTheDocument();
  });

  it('takes an empty file aside and uploads the other', async () => {
    upload.mockResolvedValue({ status: 'complete', document_id: 5, ai_doc_class: 'summons_with_notice' });
    panel();
    pick([new File([], 'blank.pdf', { type: 'application/pdf' }), pdf('Summons.pdf')]);
    await settle();
    expect(upload).toHaveBeenCalledTimes(1);
    expect(screen.getByText(/blank\.pdf — File is empty \(0 bytes\)/)).toBeInTheDocument();
    expect(screen.getByText('Summons.pdf — Summons with Notice')).toBeInTheDocument();
  });

  it('reports files it rejected alone, then clears itself after 6 s', async () => {
    panel();
    pick([new File(['x'], 'notes.txt', { type: 'text/plain' })]);
    await settle();
    expect(screen.getByRole('status')).toHaveTextContent('File skipped');
    expect(screen.getByText('Auto-dismissing…')).toBeInTheDocument();
    expect(upload).not.toHaveBeenCalled();
    expect(onUploaded).not.toHaveBeenCalled();
    await wait(5999);
    expect(screen.getByRole('status')).toBeInTheDocument();
    await wait(1);
    expect(screen.queryByRole('status')).toBeNull();
    expect(button('Add source')).toBeInTheDocument();
  });

  it('offers a same-name duplicate as an updated version, and a retry when that upload fails', async () => {
    upload
      .mockResolvedValueOnce(duplicate)
      .mockRejectedValueOnce(new UploadError('Network error — the connection dropped during upload.', false))
      .mockResolvedValueOnce({ status: 'processing', document_id: 44 });
    panel();
    pick([pdf('Answer.pdf')]);
    await settle();
    expect(screen.getByRole('status')).toHaveTextContent('Duplicate — already exists');
    expect(screen.getByText('Matches')).toBeInTheDocument();
    expect(screen.getByText('#31 — Answer.pdf')).toBeInTheDocument();
    await wait(10_000);
    expect(screen.queryByText('Auto-dismissing…')).toBeNull();

    fireEvent.click(button('Upload as Updated Version'));
    await settle();
    expect(screen.getByRole('status')).toHaveTextContent('Updated-version upload failed');
    expect(
      screen.getByText(
        'Updated-version upload failed: Network error — the connection dropped during upload.',
      ),
    ).toBeInTheDocument();
    expect(onUploaded).not.toHaveBeenCalled();

    fireEvent.click(button('Retry Updated Version'));
    await settle();
    expect(upload.mock.calls.map(([, , options]) => options?.allowOverwrite)).toEqual([false, true, true]);
    expect(screen.getByRole('status')).toHaveTextContent('Document processed successfully');
    expect(screen.getByText('#44')).toBeInTheDocument();
    expect(onUploaded).toHaveBeenCalledTimes(1);
  });

  it('opens the document a duplicate matches and keeps the result', async () => {
    upload.mockResolvedValueOnce({ ...duplicate, overwrite_allowed: false, duplicate_match: 'content' });
    panel();
    pick([pdf('Copy.pdf')]);
    await settle();
    expect(screen.getByText('Auto-dismissing…')).toBeInTheDocument();
    fireEvent.click(button('View existing'));
    expect(onViewExisting).toHaveBeenCalledWith(31);
    await wait(10_000);
    expect(screen.getByRole('status')).toHaveTextContent('Duplicate — already exists');
  });

  it.each<[string, string, string, () => void]>([
    [
      'a staged answer',
      'Uploaded — still processing',
      'Uploaded — waiting in the processing queue.',
      () => upload.mockResolvedValue({ status: 'staged', document_id: 3 }),
    ],
    [
      'an answer that confirms nothing',
      'Uploaded — still processing',
      'Uploaded — the server has not confirmed that it was processed.',
      () => upload.mockResolvedValue({ document_id: 3 }),
    ],
    [
      'a dropped connection after the body',
      'Uploaded — still processing',
      'The file finished uploading but the server never confirmed it. It may still finish processing',
      () =>
        upload.mockRejectedValue(
          new UploadError('The file finished uploading but the server never confirmed it.', true),
        ),
    ],
    [
      'a dropped connection mid-body',
      'Upload failed',
      'Network error — the connection dropped during upload.',
      () =>
        upload.mockRejectedValue(
          new UploadError('Network error — the connection dropped during upload.', false),
        ),
    ],
    [
      'a server error after the body',
      'Upload failed',
      'Upload error: 500',
      () => upload.mockRejectedValue(new UploadError('Upload error: 500')),
    ],
    [
      'a trace that never confirms',
      'Uploaded — still processing',
      'Uploaded — the server is still processing this document.',
      () => {
        upload.mockResolvedValue({ status: 'processing', document_id: 3 });
        trace.mockRejectedValue(new Error('Trace error: 503'));
      },
    ],
    [
      'a processing failure in the trace',
      'Upload failed',
      'The stored file is damaged and could not be opened',
      () => {
        upload.mockResolvedValue({ status: 'processing', document_id: 3 });
        trace.mockResolvedValue({
          status: 'failed',
          error: 'The stored file is damaged and could not be opened',
        });
      },
    ],
  ])('%s ends as "%s", never as processed', async (_label, title, detail, arrange) => {
    arrange();
    panel();
    pick([pdf('Letter.pdf')]);
    await wait(60_000);
    const result = screen.getByRole('status');
    expect(result).toHaveTextContent(title);
    expect(result).toHaveTextContent(detail);
    expect(result).not.toHaveTextContent('Processed');
  });

  it('shows nothing to read-only users', () => {
    vi.mocked(useAccessRole).mockReturnValue({ readOnly: true, roleLoading: false });
    panel();
    expect(screen.queryByRole('region')).toBeNull();
    expect(screen.queryByRole('button')).toBeNull();
  });
});

describe('a batch the service fails part-way', () => {
  const dropped = () => new UploadError('Network error — the connection dropped during upload.', false);

  it('marks each file that did not go through with its reason and sends those again, in turn, once asked', async () => {
    upload
      .mockResolvedValueOnce({ status: 'complete', document_id: 41 })
      .mockRejectedValueOnce(dropped())
      .mockRejectedValueOnce(new UploadError('Upload error: 503', undefined, 503))
      .mockRejectedValueOnce(new UploadError('Files of this type cannot be processed', undefined, 415));
    panel();
    pick([pdf('A.pdf'), pdf('B.pdf'), pdf('C.pdf'), pdf('D.pdf')]);
    await settle();
    const result = screen.getByRole('status');
    expect(result).toHaveTextContent('1 document uploaded · 3 uploads failed');
    const line = (name: string) => within(result).getByText(new RegExp(`^${name} — `)).textContent;
    expect([line('B.pdf'), line('C.pdf'), line('D.pdf')]).toEqual([
      'B.pdf — Network error — the connection dropped during upload.',
      'C.pdf — Upload error: 503',
      'D.pdf — Files of this type cannot be processed',
    ]);
    // A refusal of the file itself would only be refused again.
    expect(onUploaded).toHaveBeenCalledTimes(1);

    const second = deferred<UploadResult>();
    upload
      .mockReset()
      .mockReturnValueOnce(second.promise)
      .mockResolvedValueOnce({ status: 'complete', document_id: 43 });
    fireEvent.click(button('Retry 2 failed uploads'));
    await settle();
    expect(screen.getByText('Uploading 4 documents — 2 of 4 done')).toBeInTheDocument();
    expect(upload.mock.calls.map(([file]) => file.name)).toEqual(['B.pdf']);
    second.resolve({ status: 'complete', document_id: 42 });
    await settle();
    expect(upload.mock.calls.map(([file]) => file.name)).toEqual(['B.pdf', 'C.pdf']);
    expect(screen.getByRole('status')).toHaveTextContent('3 documents uploaded · 1 upload failed');
    expect(screen.queryByRole('button', { name: /^Retry .*failed upload/ })).toBeNull();
    expect(onUploaded).toHaveBeenCalledTimes(2);
  });

  it('goes on, and is shown again, when the panel is taken away and drawn anew part-way', async () => {
    const first = deferred<UploadResult>();
    upload.mockReturnValueOnce(first.promise).mockRejectedValueOnce(dropped());
    const { unmount } = render(
      <DocumentUploadPanel caseId={12} onUploaded={onUploaded} onViewExisting={onViewExisting} />,
    );
    pick([pdf('A.pdf'), pdf('B.pdf')]);
    await settle();
    unmount();
    first.resolve({ status: 'complete', document_id: 41 });
    await settle();
    expect(upload).toHaveBeenCalledTimes(2);
    expect(onUploaded).toHaveBeenCalledTimes(1);
    panel();
    expect(screen.getByRole('status')).toHaveTextContent('1 document uploaded · 1 upload failed');
    expect(button('Retry failed upload')).toBeInTheDocument();
  });

  it('is forgotten with the person: a run of theirs still going writes nothing for the next', async () => {
    const first = deferred<UploadResult>();
    upload.mockReturnValueOnce(first.promise);
    panel();
    pick([pdf('A.pdf'), pdf('B.pdf')]);
    await settle();
    act(() => forgetUser());
    first.resolve({ status: 'complete', document_id: 41 });
    await settle();
    expect(upload).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('status')).toBeNull();
    expect(button('Add source')).toBeInTheDocument();
  });
});

describe('the desktop folder control', () => {
  const folderShell = (pick: unknown) => {
    window.__DESKTOP__ = {
      dialog: { open: vi.fn(async () => pick) },
      fs: {
        readDir: vi.fn(async () => [
          { name: '.DS_Store', isFile: true },
          { name: 'Complaint.pdf', isFile: true },
        ]),
        stat: vi.fn(async () => ({ size: 4 })),
        readFile: vi.fn(async () => new Uint8Array([1, 2, 3, 4])),
      },
    };
  };

  it('is offered only in the desktop shell', () => {
    panel();
    expect(screen.queryByRole('button', { name: 'Ingest an entire folder from this computer' })).toBeNull();
  });

  it('uploads the documents of the picked folder, saying what it left out until the user moves on', async () => {
    folderShell('/home/dana/Case 12');
    upload.mockResolvedValue({ status: 'complete', document_id: 8 });
    panel();
    fireEvent.click(button('Ingest an entire folder from this computer'));
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Skipped 1 hidden item.');
    expect(upload.mock.calls.map(([file]) => [file.name, file.type, file.size])).toEqual([
      ['Complaint.pdf', 'application/pdf', 4],
    ]);
    expect(screen.getByRole('status')).toHaveTextContent('Document processed successfully');
    // A clean batch would clear itself after 6 s; what the folder left out keeps it open.
    expect(screen.queryByText('Auto-dismissing…')).toBeNull();
    await wait(60_000);
    expect(screen.getByRole('alert')).toHaveTextContent('Skipped 1 hidden item.');
    expect(screen.getByRole('status')).toHaveTextContent('Document processed successfully');

    fireEvent.click(button('Upload another'));
    expect(screen.queryByRole('alert')).toBeNull();
    // A later batch without a folder note clears itself again.
    pick([pdf('Answer.pdf')]);
    await settle();
    expect(screen.getByText('Auto-dismissing…')).toBeInTheDocument();
    await wait(6000);
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('replaces what one folder left out with what the next one did', async () => {
    folderShell('/home/dana/Case 12');
    upload.mockResolvedValue({ status: 'complete', document_id: 8 });
    panel();
    fireEvent.click(button('Ingest an entire folder from this computer'));
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('Skipped 1 hidden item.');
    fireEvent.click(button('Upload another'));
    vi.mocked(window.__DESKTOP__!.fs!.readDir!).mockResolvedValue([{ name: 'Answer.pdf', isFile: true }]);
    fireEvent.click(button('Ingest an entire folder from this computer'));
    await settle();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByText('Auto-dismissing…')).toBeInTheDocument();
  });

  it('leaves no message and uploads nothing when the dialog is cancelled', async () => {
    folderShell(null);
    panel();
    fireEvent.click(button('Ingest an entire folder from this computer'));
    await settle();
    expect(screen.queryByRole('alert')).toBeNull();
    expect(upload).not.toHaveBeenCalled();
  });

  it('stops at a folder the shell refuses, with its text', async () => {
    folderShell('/mnt/case');
    vi.mocked(window.__DESKTOP__!.fs!.readDir!).mockRejectedValue('forbidden path: /mnt/case');
    panel();
    fireEvent.click(button('Ingest an entire folder from this computer'));
    await settle();
    expect(screen.getByRole('alert')).toHaveTextContent('forbidden path: /mnt/case');
    expect(upload).not.toHaveBeenCalled();
    expect(button('Ingest an entire folder from this computer')).toBeEnabled();
  });
});
