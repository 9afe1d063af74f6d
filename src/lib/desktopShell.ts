// The desktop shell's page services (`__DESKTOP__`) as the client uses them: whether the page
// runs inside the shell, a folder picked in the shell's own dialog, and a walk of that folder.

/** One entry of a directory read, as the shell lists it: a link is a link, never what it names. */
export interface DesktopDirEntry {
  name?: string;
  isDirectory?: boolean;
  isFile?: boolean;
  isSymlink?: boolean;
}

export interface DesktopApi {
  dialog?: { open?: (options: Record<string, unknown>) => Promise<unknown> };
  fs?: {
    readDir?: (path: string) => Promise<DesktopDirEntry[]>;
    readFile?: (path: string) => Promise<Uint8Array>;
    stat?: (path: string) => Promise<{ size?: number }>;
  };
  path?: { join?: (...parts: string[]) => Promise<string> };
}

declare global {
  interface Window {
    __DESKTOP__?: DesktopApi;
  }
}

export function isDesktopShell(): boolean {
  return typeof window !== 'undefined' && window.__DESKTOP__ !== undefined;
}

export function getDesktopApi(): DesktopApi {
  const api = typeof window !== 'undefined' ? window.__DESKTOP__ : undefined;
  if (!api) throw new Error('Not running inside the Velbrook desktop app');
  return api;
}

/** The shell rejects with its own text, which is not always an Error. */
export function shellError(error: unknown): Error {
  return error instanceof Error ? error : new Error(String(error));
}

/**
 * The path of a folder chosen in the shell's folder dialog, or null when it was cancelled. The
 * folder is granted with its subfolders for the run, so a folder outside the home, documents,
 * downloads and desktop folders can be walked to its depth.
 */
export async function pickDesktopFolder(title: string): Promise<string | null> {
  const open = getDesktopApi().dialog?.open;
  if (!open) throw new Error('Desktop dialog plugin unavailable');
  let answer: unknown;
  try {
    answer = await open({ directory: true, multiple: false, recursive: true, title });
  } catch (error) {
    throw shellError(error);
  }
  return typeof answer === 'string' ? answer : null;
}

/** A file found in a walk: its bare name, where it is, and its size when the walk ended. */
export interface DesktopFile {
  name: string;
  path: string;
  size: number;
}

export interface FolderWalk {
  files: DesktopFile[];
  /** More files to keep were met after the limit. */
  truncated: boolean;
  /** Names beginning with "." (hidden files and folders, resource-fork companions): never entered or read. */
  hidden: number;
  /** Links are not followed. */
  links: number;
}

interface WalkOptions {
  /** Whether a file of this name is kept. */
  keep: (name: string) => boolean;
  /** The most files kept; any entry met after that marks the walk truncated. */
  limit?: number;
}

/**
 * Walks a folder depth first, each folder's entries in the shell's order and a subfolder before
 * the next sibling (one shell call per listing and per joined path), then asks the size of every
 * file kept. Nothing is read. A folder or file the shell refuses stops the whole walk with the
 * shell's text.
 */
export async function walkDesktopFolder(
  folder: string,
  { keep, limit = Number.POSITIVE_INFINITY }: WalkOptions,
): Promise<FolderWalk> {
  const api = getDesktopApi();
  const readDir = api.fs?.readDir;
  const stat = api.fs?.stat;
  if (!readDir || !api.fs?.readFile || !stat) throw new Error('Desktop fs plugin unavailable');
  const join = api.path?.join ?? (async (...parts: string[]) => parts.join('/'));

  const found: { name: string; path: string }[] = [];
  const walk: FolderWalk = { files: [], truncated: false, hidden: 0, links: 0 };
  const stack: { path: string; entries: DesktopDirEntry[] | null; at: number }[] = [
    { path: folder, entries: null, at: 0 },
  ];
  try {
    while (stack.length > 0) {
      const top = stack[stack.length - 1]!;
      if (top.entries === null) {
        if (found.length >= limit) {
          stack.pop();
          continue;
        }
        top.entries = await readDir(top.path);
      }
      if (top.at >= top.entries.length) {
        stack.pop();
        continue;
      }
      if (found.length >= limit) {
        // Another entry after the last one kept: the folder holds more than the limit.
        walk.truncated = true;
        stack.pop();
        continue;
      }
      const entry = top.entries[top.at++]!;
      const name = typeof entry.name === 'string' ? entry.name : '';
      if (name.startsWith('.')) {
        walk.hidden += 1;
        continue;
      }
      if (entry.isSymlink) {
        walk.links += 1;
        continue;
      }
      if (!entry.isDirectory && !(entry.isFile && keep(name))) continue;
      const path = await join(top.path, name);
      if (entry.isDirectory) stack.push({ path, entries: null, at: 0 });
      else found.push({ name, path });
    }
    for (const file of found) walk.files.push({ ...file, size: (await stat(file.path)).size ?? 0 });
  } catch (error) {
    throw shellError(error);
  }
  return walk;
}

/** The bytes of a file the walk found, as a browser file of that name and type. */
export async function readDesktopFile(file: DesktopFile, type: string): Promise<File> {
  const readFile = getDesktopApi().fs?.readFile;
  if (!readFile) throw new Error('Desktop fs plugin unavailable');
  try {
    return new File([(await readFile(file.path)) as Uint8Array<ArrayBuffer>], file.name, { type });
  } catch (error) {
    throw shellError(error);
  }
}
