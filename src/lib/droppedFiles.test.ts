import { collectDroppedFiles, isIgnoredFile } from './droppedFiles';

// A small stand-in for the entries a drop offers: folders read in batches of two, as browsers
// hand out large folders in several batches.
type Tree = { [name: string]: Tree | 'file' };

function fileEntry(path: string, name: string): FileSystemFileEntry {
  return {
    isFile: true,
    isDirectory: false,
    name,
    fullPath: path,
    file: (done: (file: File) => void) => done(new File(['x'], name, { type: 'application/pdf' })),
  } as unknown as FileSystemFileEntry;
}

function folderEntry(path: string, name: string, tree: Tree, fails = false): FileSystemDirectoryEntry {
  const children = Object.entries(tree).map(([child, value]) =>
    value === 'file' ? fileEntry(`${path}/${child}`, child) : folderEntry(`${path}/${child}`, child, value),
  );
  return {
    isFile: false,
    isDirectory: true,
    name,
    fullPath: path,
    createReader: () => {
      let at = 0;
      return {
        readEntries: (done: (batch: FileSystemEntry[]) => void, fail: (error: Error) => void) => {
          if (fails) return fail(new Error('NotReadableError'));
          done(children.slice(at, at + 2));
          at += 2;
        },
      };
    },
  } as unknown as FileSystemDirectoryEntry;
}

function drop(entries: (FileSystemEntry | null)[], plainNames: string[] = []): DataTransfer {
  return {
    items: entries.map((entry) => ({ webkitGetAsEntry: () => entry })),
    files: plainNames.map((name) => new File(['x'], name)),
  } as unknown as DataTransfer;
}

const names = async (transfer: DataTransfer | null) =>
  (await collectDroppedFiles(transfer)).map((f) => f.name);

describe('collectDroppedFiles', () => {
  it.each<[string, DataTransfer | null, string[]]>([
    [
      'a folder: ordinary files at every depth, in reading order, without companions',
      drop([
        folderEntry('/Case', 'Case', {
          'complaint.pdf': 'file',
          '.DS_Store': 'file',
          '._complaint.pdf': 'file',
          sub: { 'answer.pdf': 'file', 'Thumbs.db': 'file' },
          __MACOSX: { 'resource.pdf': 'file' },
          'photo.jpg': 'file',
        }),
      ]),
      ['complaint.pdf', 'answer.pdf', 'photo.jpg'],
    ],
    [
      'a folder holding only a companion gives nothing',
      drop([folderEntry('/Empty', 'Empty', { 'Thumbs.db': 'file' })]),
      [],
    ],
    [
      'several items keep their order',
      drop([
        fileEntry('/b.pdf', 'b.pdf'),
        folderEntry('/A', 'A', { 'a.pdf': 'file' }),
        fileEntry('/c.pdf', 'c.pdf'),
      ]),
      ['b.pdf', 'a.pdf', 'c.pdf'],
    ],
    [
      'items without an entry are skipped',
      drop([null, fileEntry('/a.pdf', 'a.pdf')], ['a.pdf', 'other.pdf']),
      ['a.pdf'],
    ],
    [
      'only ignored files dropped as files: the plain list, filtered',
      drop([fileEntry('/._x.pdf', '._x.pdf')], ['._x.pdf', 'keep.pdf']),
      ['keep.pdf'],
    ],
    [
      'no entries at all: the plain list without ignored names',
      drop([], ['a.pdf', '.DS_Store', 'b.docx']),
      ['a.pdf', 'b.docx'],
    ],
    [
      'a folder that cannot be read: the plain list',
      drop([folderEntry('/Locked', 'Locked', {}, true)], ['Locked']),
      ['Locked'],
    ],
    ['no drop', null, []],
  ])('%s', async (_label, transfer, expected) => {
    expect(await names(transfer)).toEqual(expected);
  });
});

describe('isIgnoredFile', () => {
  it.each<[string, boolean]>([
    ['scan.pdf', false],
    ['folder/.DS_Store', true],
    ['folder\\Thumbs.db', true],
    ['._scan.pdf', true],
    ['a/b/__MACOSX/c.pdf', true],
    ['__MACOSX/c.pdf', false],
    ['folder/', true],
    ['Thumbs.db.pdf', false],
  ])('%j → %s', (path, ignored) => {
    expect(isIgnoredFile(path)).toBe(ignored);
  });
});
