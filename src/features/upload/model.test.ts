import {
  MAX_UPLOAD_BYTES,
  batchTitle,
  batchTone,
  canUploadUpdatedVersion,
  dismissesItself,
  elapsedText,
  uploadItemStatusText,
  validateUploadFile,
  type UploadItem,
} from './model';

const file = (name: string, size: number, type = '') => ({ name, size, type });

describe('validateUploadFile', () => {
  it.each<[string, ReturnType<typeof file> | null, string | null]>([
    ['no file', null, 'No file selected'],
    [
      'an empty file',
      file('scan.pdf', 0, 'application/pdf'),
      'File is empty (0 bytes). Please try again or use the file picker instead of drag-and-drop.',
    ],
    ['a PDF', file('scan.pdf', 10, 'application/pdf'), null],
    ['exactly 100 MiB', file('scan.pdf', MAX_UPLOAD_BYTES, 'application/pdf'), null],
    [
      'one byte over 100 MiB',
      file('scan.pdf', MAX_UPLOAD_BYTES + 1, 'application/pdf'),
      'File is too large (100.0 MB). Maximum size is 100 MB.',
    ],
    [
      'a text file typed text/plain',
      file('notes.txt', 10, 'text/plain'),
      'File type "text/plain" is not allowed. Accepted: PDF, PNG, JPEG, TIFF, DOC, DOCX, MSG.',
    ],
    ['the same text file without a type', file('notes.txt', 10), null],
    ['an unknown type with an accepted extension', file('letter.MSG', 10, 'application/x-unknown'), null],
    [
      'an empty name and an unknown type',
      file('', 10, 'x/y'),
      'File type "x/y" is not allowed. Accepted: PDF, PNG, JPEG, TIFF, DOC, DOCX, MSG.',
    ],
  ])('%s', (_label, value, rejection) => {
    expect(validateUploadFile(value)).toBe(rejection);
  });
});

const item = (patch: Partial<UploadItem> = {}): UploadItem => ({
  key: 'k',
  name: 'a.pdf',
  status: 'success',
  progress: 0,
  ...patch,
});
const duplicate = {
  status: 'skipped',
  duplicate_match: 'filename',
  overwrite_allowed: true,
  existing_document_id: 4,
};

describe('uploadItemStatusText', () => {
  it.each<[Partial<UploadItem>, string]>([
    [{ status: 'pending' }, 'Waiting…'],
    [{ status: 'uploading', progress: 42 }, 'Uploading… 42%'],
    [{ status: 'processing' }, 'Processing — OCR and classification'],
    [{ status: 'processing', elapsedLabel: '1m 5s' }, 'Processing — OCR and classification · 1m 5s'],
    [{ status: 'success', result: { ai_doc_class: 'verified_answer' } }, 'Verified Answer'],
    [{ status: 'success', result: { text_extracted: false } }, 'No text extracted'],
    [{ status: 'success', result: {} }, 'Processed'],
    [{ status: 'unconfirmed' }, 'Uploaded — still processing on the server'],
    [{ status: 'skipped', detail: 'Duplicate' }, 'Duplicate'],
    [{ status: 'skipped' }, 'Skipped'],
    [{ status: 'error' }, 'Failed'],
  ])('%j → %j', (patch, text) => {
    expect(uploadItemStatusText(item(patch))).toBe(text);
  });
});

describe('a finished batch', () => {
  const ok = item();
  const wait = item({ status: 'unconfirmed' });
  const skip = item({ status: 'skipped' });
  const fail = item({ status: 'error' });
  it.each<[string, UploadItem[], string, string, boolean]>([
    ['one processed', [ok], 'Document processed successfully', 'green', true],
    ['one still processing', [wait], 'Uploaded — still processing', 'amber', false],
    [
      'one duplicate',
      [item({ status: 'skipped', result: { existing_document_id: 3 } })],
      'Duplicate — already exists',
      'amber',
      true,
    ],
    ['one skipped', [skip], 'File skipped', 'amber', true],
    [
      'one failed updated version',
      [item({ status: 'skipped', overwriteError: true })],
      'Updated-version upload failed',
      'amber',
      true,
    ],
    ['one failed', [fail], 'Upload failed', 'red', false],
    ['all failed', [fail, fail], '2 uploads failed', 'red', false],
    [
      'some of each',
      [ok, wait, skip, fail],
      '2 documents uploaded (1 still processing) · 1 item skipped · 1 upload failed',
      'amber',
      false,
    ],
    ['processed and skipped', [ok, skip, skip], '1 document uploaded · 2 items skipped', 'green', true],
    [
      'nothing processed, some unsettled',
      [wait, skip],
      '1 document uploaded (1 still processing) · 1 item skipped',
      'amber',
      false,
    ],
  ])('%s: "%s", %s, clears itself: %s', (_label, items, title, tone, dismisses) => {
    expect(batchTitle(items)).toBe(title);
    expect(batchTone(items)).toBe(tone);
    expect(dismissesItself(items)).toBe(dismisses);
  });

  it('stays open while a duplicate may go again as an updated version', () => {
    const offer = item({ status: 'skipped', rawFile: new File(['x'], 'a.pdf'), result: duplicate });
    expect(canUploadUpdatedVersion(offer)).toBe(true);
    expect(dismissesItself([ok, offer])).toBe(false);
    expect(canUploadUpdatedVersion({ ...offer, rawFile: undefined })).toBe(false);
    expect(canUploadUpdatedVersion({ ...offer, result: { ...duplicate, duplicate_match: 'content' } })).toBe(
      false,
    );
  });
});

describe('elapsedText', () => {
  it.each([
    [0, '0s'],
    [42_400, '42s'],
    [59_600, '1m 0s'],
    [65_000, '1m 5s'],
    [3_725_000, '62m 5s'],
  ])('%i ms → %s', (ms, text) => {
    expect(elapsedText(ms)).toBe(text);
  });
});
