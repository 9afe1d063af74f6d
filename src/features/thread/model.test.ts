import {
  attachmentStatusText,
  formatThreadTime,
  newClientKey,
  sameReferences,
  validateDocumentReferences,
  type ThreadAttachment,
} from './model';

describe('cited documents of a message', () => {
  const twentyOne = [...Array.from({ length: 20 }, (_, i) => i + 1), 1];
  it.each<[string, unknown, { references?: number[]; error?: RegExp }]>([
    ['none', undefined, { references: [] }],
    ['an empty list', [], { references: [] }],
    ['duplicates, first one first', [5, 5, 9], { references: [5, 9] }],
    ['the largest id', [2147483647], { references: [2147483647] }],
    ['not a list', '5,9', { error: /could not be read/ }],
    ['twenty-one ids even with a duplicate', twentyOne, { error: /at most 20 documents/ }],
    ['an id past the largest', [2147483648], { error: /not a valid document/ }],
    ['an id as text', ['5'], { error: /not a valid document/ }],
    ['zero', [0], { error: /not a valid document/ }],
    ['a fraction', [1.5], { error: /not a valid document/ }],
  ])('%s', (_, ids, expected) => {
    const check = validateDocumentReferences(ids);
    if (expected.references) expect(check).toEqual({ references: expected.references });
    else expect(check.error).toMatch(expected.error!);
  });

  it('twenty distinct ids are allowed', () => {
    expect(validateDocumentReferences(twentyOne.slice(0, 20)).references).toHaveLength(20);
  });

  it.each<[number[], number[], boolean]>([
    [[5, 9], [5, 9], true],
    [[5, 9], [9, 5], false],
    [[5, 9], [5], false],
    [[], [], true],
  ])('%j and %j are the same references: %s', (a, b, same) => {
    expect(sameReferences(a, b)).toBe(same);
  });
});

describe('send keys', () => {
  type Source = { randomUUID?: () => unknown; getRandomValues?: (b: Uint8Array) => Uint8Array } | null;
  it.each<[string, Source, RegExp]>([
    ['the platform’s UUID', { randomUUID: () => '0b7c1d6e-2f4a-4c1e-9a3b-5d6e7f8a9b0c' }, /^0b7c1d6e-/],
    [
      'random bytes when the UUID is blank',
      { randomUUID: () => ' ', getRandomValues: (b) => b.fill(171) },
      /^(ab){16}$/,
    ],
    [
      'random bytes when the UUID is too long',
      { randomUUID: () => 'x'.repeat(129), getRandomValues: (b) => b.fill(1) },
      /^(01){16}$/,
    ],
    ['random bytes without a UUID', { getRandomValues: (b) => b.fill(255) }, /^(ff){16}$/],
    ['the ordinary generator without a cryptographic source', {}, /^[0-9a-f]{32}$/],
    ['the ordinary generator with no source at all', null, /^[0-9a-f]{32}$/],
  ])('%s', (_, source, shape) => {
    expect(newClientKey(source)).toMatch(shape);
  });
});

describe('thread times', () => {
  const now = new Date(2025, 5, 15, 12, 0);
  it.each<[unknown, string]>([
    [new Date(2025, 2, 5, 15, 7).toISOString(), 'Mar 5, 3:07 PM'],
    [new Date(2023, 10, 20, 9, 30).toISOString(), 'Nov 20, 2023, 9:30 AM'],
    ['', ''],
    [null, ''],
    ['not a time', ''],
  ])('%j shows as %j', (at, text) => {
    expect(formatThreadTime(at, now, 'en-US').replace(/\u202f/g, ' ')).toBe(text);
  });
});

describe('attachmentStatusText', () => {
  it.each<[ThreadAttachment, string]>([
    [{ status: 'processed' }, 'filed'],
    [{ status: 'duplicate' }, 'already on file'],
    [{ status: 'rejected', error: 'password protected' }, 'rejected — password protected'],
    [{ status: 'rejected' }, 'rejected — not accepted'],
    [{ status: 'failed', error: 'corrupt file' }, 'processing failed — corrupt file'],
    [{ status: 'failed' }, 'processing failed'],
    [{ status: 'referenced' }, 'cited'],
    [{ status: 'superseded' }, 'superseded — a newer version is operative'],
    [{ status: 'removed' }, 'no longer on this case'],
    [{ status: 'unverified' }, 'standing could not be checked'],
    [{ status: 'exploded' }, 'processing failed'],
    [{}, 'processing failed'],
  ])('%j says %j', (attachment, text) => {
    expect(attachmentStatusText(attachment)).toBe(text);
  });
});
