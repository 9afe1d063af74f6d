import type { UploadResult } from './model';
import { resultHeading, resultLine } from './uploadOutcome';

describe('resultHeading', () => {
  it.each<[UploadResult[], string]>([
    [
      [{ status: 'staged' }, { status: 'staged' }, { status: 'skipped' }],
      '2 documents staged in queue · 1 skipped (duplicates)',
    ],
    [[{ status: 'staged' }], '1 document staged in queue'],
    [
      [{ status: 'staged' }, { status: 'skipped' }, { status: 'skipped' }],
      '1 document staged in queue · 2 skipped (duplicates)',
    ],
    [[{ status: 'complete' }], 'Document accepted'],
    [[{ status: 'skipped' }], 'Document accepted'],
    [[{ status: 'complete' }, { status: 'skipped' }], '2 documents accepted'],
  ])('%j reads "%s"', (answers, heading) => {
    expect(resultHeading(answers)).toBe(heading);
  });
});

describe('resultLine', () => {
  it.each<[UploadResult, string, boolean]>([
    [{ status: 'skipped' }, 'Already on file — skipped', true],
    [
      { status: 'skipped', detail: 'The same file is already on file.' },
      'The same file is already on file.',
      true,
    ],
    [
      { status: 'staged', queue_position: 4 },
      'Staged — waiting in queue for processing (position #4)',
      false,
    ],
    [{ status: 'complete', extraction_scheduled: true }, 'Processed · intelligence refresh scheduled', false],
    [{ status: 'complete', text_extracted: false }, 'Processed · needs review (no text extracted)', true],
    [{ status: 'complete', requires_attention: true }, 'Processed', true],
    [{ status: 'complete', text_extracted: true }, 'Processed', false],
    [{ status: 'processing', queue_position: 0 }, 'Processed (position #0)', false],
  ])('%j reads "%s"', (answer, outcome, warn) => {
    expect(resultLine(answer)).toEqual({ outcome, warn });
  });
});
