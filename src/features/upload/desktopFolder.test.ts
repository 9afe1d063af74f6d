// @vitest-environment jsdom
import { isDesktopShell, type DesktopApi } from '../../lib/desktopShell';
import { INGEST_FOLDER_LIMIT, ingestMessage, pickIngestFolder, readIngestFolder } from './desktopFolder';
import { MAX_UPLOAD_BYTES } from './model';

// An in-memory folder tree behind a stand-in of the shell's page services: a file is its size,
// a folder an object, a link the string "link". Rejections are texts, as the shell's are.
type Tree = { [name: string]: Tree | number | 'link' };

function shell(tree: Tree, refuse: (path: string) => string | null = () => null) {
  const node = (path: string): Tree | number | 'link' | undefined => {
    let at: Tree | number | 'link' | undefined = tree;
    for (const part of path
      .replace(/^\/picked/, '')
      .split('/')
      .filter(Boolean))
      at = typeof at === 'object' ? at[part] : undefined;
    return at;
  };
  const reads: string[] = [];
  const guard = (path: string) => {
    const refused = refuse(path);
    if (refused) return Promise.reject(refused);
    return null;
  };
  const api: DesktopApi = {
    dialog: { open: vi.fn(async () => '/picked') },
    fs: {
      readDir: vi.fn(async (path: string) => {
        const refused = guard(path);
        if (refused) return refused;
        const folder = node(path);
        if (typeof folder !== 'object')
          throw `failed to read directory at path: ${path} with error: Not a directory`;
        return Object.entries(folder).map(([name, value]) => ({
          name,
          isDirectory: typeof value === 'object',
          isFile: typeof value === 'number',
          isSymlink: value === 'link',
        }));
      }),
      stat: vi.fn(async (path: string) => {
        const refused = guard(path);
        if (refused) return refused;
        return { size: node(path) as number };
      }),
      readFile: vi.fn(async (path: string) => {
        reads.push(path);
        return new Uint8Array(Math.min(node(path) as number, 16));
      }),
    },
    path: { join: vi.fn(async (...parts: string[]) => parts.join('/')) },
  };
  window.__DESKTOP__ = api;
  return { api, reads };
}

afterEach(() => {
  delete window.__DESKTOP__;
});

const names = async () => (await readIngestFolder('/picked')).files.map((f) => f.name);

describe('readIngestFolder', () => {
  it('walks depth first in the shell’s order, keeping document files of any letter case', async () => {
    shell({
      'a.pdf': 1,
      sub: { 'b.docx': 2, deeper: { 'c.tif': 3 } },
      'Report.PDF': 4,
      'notes.pdf.bak': 5,
      'photo.heic': 6,
      'd.msg': 7,
    });
    expect(await names()).toEqual(['a.pdf', 'b.docx', 'c.tif', 'Report.PDF', 'd.msg']);
  });

  it('never enters or reads hidden names and never follows links, and counts both', async () => {
    const { api, reads } = shell({
      '.git': { 'x.pdf': 1 },
      '.DS_Store': 1,
      '._scan.pdf': 1,
      'scan.pdf': 1,
      'to-elsewhere': 'link',
      'linked.pdf': 'link',
    });
    const result = await readIngestFolder('/picked');
    expect(result).toMatchObject({ hidden: 3, links: 2, oversized: [], truncated: false });
    expect(result.files.map((f) => f.name)).toEqual(['scan.pdf']);
    expect(vi.mocked(api.fs!.readDir!).mock.calls.map(([path]) => path)).toEqual(['/picked']);
    expect(reads).toEqual([]);
  });

  it('checks sizes before reading: a file over the limit is skipped and never read; the rest are read only when asked', async () => {
    const { api, reads } = shell({
      'big.pdf': MAX_UPLOAD_BYTES + 1,
      'exact.pdf': MAX_UPLOAD_BYTES,
      'small.jpg': 3,
    });
    const result = await readIngestFolder('/picked');
    expect(result.oversized).toEqual(['big.pdf']);
    expect(result.files.map(({ name, size, type }) => [name, size, type])).toEqual([
      ['exact.pdf', MAX_UPLOAD_BYTES, 'application/pdf'],
      ['small.jpg', 3, 'image/jpeg'],
    ]);
    expect(reads).toEqual([]);
    const read = await result.files[1]!.read!();
    expect([read.name, read.type, read.size]).toEqual(['small.jpg', 'image/jpeg', 3]);
    expect(reads).toEqual(['/picked/small.jpg']);
    expect(vi.mocked(api.fs!.stat!)).toHaveBeenCalledTimes(3);
  });

  const documents = (count: number): Tree =>
    Object.fromEntries(Array.from({ length: count }, (_, i) => [`f${i}.pdf`, 1]));
  it.each<[string, number, boolean, Tree]>([
    ['305 documents', 300, true, documents(305)],
    ['300 documents and a text file after them', 300, true, { ...documents(300), 'z.txt': 1 }],
    ['exactly 300 documents', 300, false, documents(300)],
    [
      '300 documents and a folder after them, never listed',
      300,
      true,
      { ...documents(300), later: { 'x.pdf': 1 } },
    ],
  ])('%s: %i files, truncated %s', async (_label, count, truncated, tree) => {
    const { api } = shell(tree);
    const result = await readIngestFolder('/picked');
    expect([result.files.length, result.truncated, result.limit]).toEqual([
      count,
      truncated,
      INGEST_FOLDER_LIMIT,
    ]);
    expect(vi.mocked(api.fs!.readDir!)).toHaveBeenCalledTimes(1);
  });

  it.each([
    [
      'a folder the shell refuses',
      (path: string) => (path === '/picked/sub' ? `forbidden path: ${path}` : null),
    ],
    [
      'a file the shell refuses',
      (path: string) => (path === '/picked/sub/b.pdf' ? `forbidden path: ${path}` : null),
    ],
  ])('stops the whole ingest at %s, with the shell’s text', async (_label, refuse) => {
    shell({ 'a.pdf': 1, sub: { 'b.pdf': 1 } }, refuse);
    await expect(readIngestFolder('/picked')).rejects.toThrow(/^forbidden path: \/picked\/sub/);
  });

  it('needs the file-system services of the shell', async () => {
    await expect(readIngestFolder('/picked')).rejects.toThrow('Not running inside the Velbrook desktop app');
    window.__DESKTOP__ = { fs: { readDir: vi.fn() } };
    await expect(readIngestFolder('/picked')).rejects.toThrow('Desktop fs plugin unavailable');
  });
});

describe('pickIngestFolder', () => {
  it('asks for one folder, granted with its subfolders, and gives its path', async () => {
    const { api } = shell({});
    expect(isDesktopShell()).toBe(true);
    expect(await pickIngestFolder()).toBe('/picked');
    expect(api.dialog!.open).toHaveBeenCalledWith({
      directory: true,
      multiple: false,
      recursive: true,
      title: 'Choose a folder to ingest',
    });
  });

  it.each([[null], [['/a', '/b']], [undefined]])('gives null for the answer %j', async (answer) => {
    const { api } = shell({});
    vi.mocked(api.dialog!.open!).mockResolvedValueOnce(answer);
    expect(await pickIngestFolder()).toBeNull();
  });

  it('raises the shell’s text, or says the dialog is missing', async () => {
    const { api } = shell({});
    vi.mocked(api.dialog!.open!).mockRejectedValueOnce('Command plugin:dialog|open not allowed by ACL');
    await expect(pickIngestFolder()).rejects.toThrow('Command plugin:dialog|open not allowed by ACL');
    window.__DESKTOP__ = {};
    await expect(pickIngestFolder()).rejects.toThrow('Desktop dialog plugin unavailable');
    delete window.__DESKTOP__;
    expect(isDesktopShell()).toBe(false);
  });
});

describe('ingestMessage', () => {
  const result = (patch = {}) => ({
    files: [{ name: 'a.pdf', size: 1, type: 'application/pdf' }],
    truncated: false,
    limit: 300,
    hidden: 0,
    links: 0,
    oversized: [] as string[],
    ...patch,
  });
  it.each([
    [result(), null],
    [
      result({ files: [] }),
      'No ingestable documents found in that folder (PDF, PNG, JPEG, TIFF, DOC, DOCX, MSG).',
    ],
    [result({ truncated: true }), 'Folder holds more than 300 documents — ingesting the first 300.'],
    [
      result({ hidden: 1, links: 2, oversized: ['v1.tif', 'v2.tif', 'v3.tif', 'v4.tif'] }),
      'Skipped 1 hidden item, 2 links (not followed), 4 files over 100 MB (v1.tif, v2.tif, v3.tif and 1 more).',
    ],
    [
      result({ files: [], oversized: ['big.pdf'] }),
      'No ingestable documents found in that folder (PDF, PNG, JPEG, TIFF, DOC, DOCX, MSG). Skipped 1 file over 100 MB (big.pdf).',
    ],
  ])('%j → %j', (value, message) => {
    expect(ingestMessage(value)).toBe(message);
  });
});
