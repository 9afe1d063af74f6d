// The desktop shell's folder ingest: a folder picked in the native dialog is walked through the
// shell's page services (`__DESKTOP__`), and its document files become one upload batch.
import { MAX_UPLOAD_BYTES, type UploadSource } from './model';

export const INGEST_FOLDER_LIMIT = 300;

export const INGEST_MIME_BY_EXTENSION: Readonly<Record<string, string>> = Object.freeze({
  '.pdf': 'application/pdf',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.tif': 'image/tiff',
  '.tiff': 'image/tiff',
  '.doc': 'application/msword',
  '.docx': 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
  '.msg': 'application/vnd.ms-outlook',
});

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

/** The last "." and what follows it, of the lower-cased name; "" without one. */
export function extensionOf(name: string): string {
  const lower = name.toLowerCase();
  const dot = lower.lastIndexOf('.');
  return dot < 0 ? '' : lower.slice(dot);
}

/** The shell rejects with its own text, which is not always an Error. */
function shellError(error: unknown): Error {
  return error instanceof Error ? error : new Error(String(error));
}

/**
 * The chosen folder's path, or null when the dialog was cancelled. The folder is granted with its
 * subfolders for the run, so a folder outside the home, documents, downloads and desktop folders
 * can be walked to its depth.
 */
export async function pickIngestFolder(): Promise<string | null> {
  const open = getDesktopApi().dialog?.open;
  if (!open) throw new Error('Desktop dialog plugin unavailable');
  let answer: unknown;
  try {
    answer = await open({
      directory: true,
      multiple: false,
      recursive: true,
      title: 'Choose a folder to ingest',
    });
  } catch (error) {
    throw shellError(error);
  }
  return typeof answer === 'string' ? answer : null;
}

export interface IngestFolderResult {
  /** Each read only when its upload begins. */
  files: UploadSource[];
  truncated: boolean;
  limit: number;
  /** Names beginning with "." (hidden files and folders, resource-fork companions): never entered or read. */
  hidden: number;
  /** Links are not followed. */
  links: number;
  /** Document files over the upload limit, by name: never read. */
  oversized: string[];
}

interface Hit {
  name: string;
  path: string;
}

/**
 * Walks the folder depth first (one shell call per listing and per joined path), then checks the
 * size of every document file found before any of them is read. A folder or file the shell
 * refuses stops the whole ingest with the shell's text.
 */
export async function readIngestFolder(folder: string): Promise<IngestFolderResult> {
  const api = getDesktopApi();
  const readDir = api.fs?.readDir;
  const readFile = api.fs?.readFile;
  const stat = api.fs?.stat;
  if (!readDir || !readFile || !stat) throw new Error('Desktop fs plugin unavailable');
  const join = api.path?.join ?? (async (...parts: string[]) => parts.join('/'));

  const hits: Hit[] = [];
  const result: IngestFolderResult = {
    files: [],
    truncated: false,
    limit: INGEST_FOLDER_LIMIT,
    hidden: 0,
    links: 0,
    oversized: [],
  };
  // Depth first: each folder's entries in the shell's order, a subfolder visited before the next
  // sibling.
  const stack: { path: string; entries: DesktopDirEntry[] | null; at: number }[] = [
    { path: folder, entries: null, at: 0 },
  ];
  try {
    while (stack.length > 0) {
      const top = stack[stack.length - 1]!;
      if (top.entries === null) {
        if (hits.length >= INGEST_FOLDER_LIMIT) {
          stack.pop();
          continue;
        }
        top.entries = await readDir(top.path);
      }
      if (top.at >= top.entries.length) {
        stack.pop();
        continue;
      }
      if (hits.length >= INGEST_FOLDER_LIMIT) {
        // Another entry after the last one taken: the folder holds more than the limit.
        result.truncated = true;
        stack.pop();
        continue;
      }
      const entry = top.entries[top.at++]!;
      const name = typeof entry.name === 'string' ? entry.name : '';
      if (name.startsWith('.')) {
        result.hidden += 1;
        continue;
      }
      if (entry.isSymlink) {
        result.links += 1;
        continue;
      }
      if (!entry.isDirectory && !(entry.isFile && extensionOf(name) in INGEST_MIME_BY_EXTENSION)) continue;
      const path = await join(top.path, name);
      if (entry.isDirectory) stack.push({ path, entries: null, at: 0 });
      else hits.push({ name, path });
    }
    for (const hit of hits) {
      const size = (await stat(hit.path)).size ?? 0;
      if (size > MAX_UPLOAD_BYTES) {
        result.oversized.push(hit.name);
        continue;
      }
      const type = INGEST_MIME_BY_EXTENSION[extensionOf(hit.name)]!;
      result.files.push({
        name: hit.name,
        size,
        type,
        read: async () => {
          try {
            return new File([(await readFile(hit.path)) as Uint8Array<ArrayBuffer>], hit.name, { type });
          } catch (error) {
            throw shellError(error);
          }
        },
      });
    }
  } catch (error) {
    throw shellError(error);
  }
  return result;
}

function namesText(names: string[]): string {
  const shown = names.slice(0, 3).join(', ');
  return names.length > 3 ? `${shown} and ${names.length - 3} more` : shown;
}

/** What was left out of a folder, for the message line; "" when nothing was. */
export function skippedText({
  hidden,
  links,
  oversized,
}: Pick<IngestFolderResult, 'hidden' | 'links' | 'oversized'>): string {
  const parts = [
    hidden > 0 ? `${hidden} hidden ${hidden === 1 ? 'item' : 'items'}` : '',
    links > 0 ? `${links} ${links === 1 ? 'link' : 'links'} (not followed)` : '',
    oversized.length > 0
      ? `${oversized.length} ${oversized.length === 1 ? 'file' : 'files'} over ${MAX_UPLOAD_BYTES / 1024 / 1024} MB (${namesText(oversized)})`
      : '',
  ].filter(Boolean);
  return parts.length > 0 ? `Skipped ${parts.join(', ')}.` : '';
}

/** The message line after a folder was read, or null when there is nothing to say. */
export function ingestMessage(result: IngestFolderResult): string | null {
  const lead =
    result.files.length === 0
      ? 'No ingestable documents found in that folder (PDF, PNG, JPEG, TIFF, DOC, DOCX, MSG).'
      : result.truncated
        ? `Folder holds more than ${result.limit} documents — ingesting the first ${result.limit}.`
        : '';
  return [lead, skippedText(result)].filter(Boolean).join(' ') || null;
}
