// The desktop shell's folder ingest: a folder picked in the native dialog is walked through the
// shell's page services (`__DESKTOP__`), and its document files become one upload batch.
import { pickDesktopFolder, readDesktopFile, walkDesktopFolder } from '../../lib/desktopShell';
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

/** The last "." and what follows it, of the lower-cased name; "" without one. */
export function extensionOf(name: string): string {
  const lower = name.toLowerCase();
  const dot = lower.lastIndexOf('.');
  return dot < 0 ? '' : lower.slice(dot);
}

/** The chosen folder's path, or null when the dialog was cancelled. */
export function pickIngestFolder(): Promise<string | null> {
  return pickDesktopFolder('Choose a folder to ingest');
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

/**
 * The document files of a folder and its subfolders (see `walkDesktopFolder`), at most
 * `INGEST_FOLDER_LIMIT`; the size of every one is checked before any of them is read.
 */
export async function readIngestFolder(folder: string): Promise<IngestFolderResult> {
  const walk = await walkDesktopFolder(folder, {
    keep: (name) => extensionOf(name) in INGEST_MIME_BY_EXTENSION,
    limit: INGEST_FOLDER_LIMIT,
  });
  const result: IngestFolderResult = {
    files: [],
    truncated: walk.truncated,
    limit: INGEST_FOLDER_LIMIT,
    hidden: walk.hidden,
    links: walk.links,
    oversized: [],
  };
  for (const file of walk.files) {
    if (file.size > MAX_UPLOAD_BYTES) {
      result.oversized.push(file.name);
      continue;
    }
    const type = INGEST_MIME_BY_EXTENSION[extensionOf(file.name)]!;
    result.files.push({ name: file.name, size: file.size, type, read: () => readDesktopFile(file, type) });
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
