import {
  captionOf,
  flaggedFiles,
  manifestOf,
  submissionCreatedText,
  submissionFlagLabel,
  submissionFlagsText,
  submissionStatusLabel,
} from './submissions';

describe('submission flags', () => {
  it.each([
    ['empty', 'empty file'],
    ['oversized', 'over 200 MB'],
    ['unsupported_type', 'unsupported type'],
    ['media_no_extraction', 'media — stored, not analyzed'],
    ['duplicate_name', 'duplicate name'],
    ['archive_not_expanded', 'archive_not_expanded'],
    ['toString', 'toString'],
  ])('%s reads %j', (flag, label) => {
    expect(submissionFlagLabel(flag)).toBe(label);
  });

  it('joins several with commas and lists only the flagged files', () => {
    expect(submissionFlagsText(['empty', 'duplicate_name', 'new_flag'])).toBe(
      'empty file, duplicate name, new_flag',
    );
    const manifest = [
      { name: 'a.pdf', size: 1, content_type: null, flags: [] },
      { name: 'b.pdf', size: 0, content_type: null, flags: ['empty'] },
      { name: 'c.pdf', size: 1, content_type: null },
      { name: 'd.pdf', size: 1, content_type: null, flags: null },
    ];
    expect(flaggedFiles(manifest).map((f) => f.name)).toEqual(['b.pdf']);
    expect(flaggedFiles(null)).toEqual([]);
  });
});

describe('submission status', () => {
  it.each([
    ['draft', 'Draft', 'neutral'],
    ['submitted', 'Awaiting review', 'amber'],
    ['approved', 'Approved — processing', 'green'],
    ['rejected', 'Returned', 'red'],
    ['archived', 'archived', 'neutral'],
  ])('%s reads %j in %s', (status, label, tone) => {
    expect(submissionStatusLabel(status)).toEqual({ label, tone });
  });
});

describe('the draft', () => {
  it('sends each file by its own name, without its folder, and an empty caption as none', () => {
    const inFolder = new File(['x'], 'Report.pdf', { type: 'application/pdf' });
    Object.defineProperty(inFolder, 'webkitRelativePath', { value: 'Case/Sub/Report.pdf' });
    expect(manifestOf([inFolder, new File([], 'notes')])).toEqual([
      { name: 'Report.pdf', size: 1, content_type: 'application/pdf' },
      { name: 'notes', size: 0, content_type: null },
    ]);
    expect([captionOf(''), captionOf('  '), captionOf('Ruiz')]).toEqual([null, '  ', 'Ruiz']);
  });

  it.each([
    ['2026-03-05T12:00:00Z', 'Mar 5, 2026'],
    ['not a date', null],
    [null, null],
  ])('dates %j as %j', (value, text) => {
    expect(submissionCreatedText(value)).toBe(text);
  });
});
