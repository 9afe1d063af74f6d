// The desktop shell's folder ingest: a folder picked in the native dialog is walked through the
// shell's page services (`__DESKTOP__`), and its document files become one upload batch.
import { pickDesktopFolder, readDesktopFile, walkDesktopFolder } from '../../lib/desktopShell';
import { INGEST_MIME_BY_EXTENSION, extensionOf, skippedText } from '../../lib/folderFiles';
import { MAX_UPLOAD_BYTES, type UploadSource } from './model';

export const INGEST_FOLDER_LIMIT = 300;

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

/** The message line after a folder was read, or null when there is nothing to say. */
export function ingestMessage(result: IngestFolderResult): string | null {
  const lead =
    result.files.length === 0
      ? 'No ingestable documents found in that folder (PDF, PNG, JPEG, TIFF, DOC, DOCX, MSG).'
      : result.truncated
        ? `Folder holds more than ${result.limit} documents — ingesting the first ${result.limit}.`
        : '';
  return [lead, skippedText(result, MAX_UPLOAD_BYTES)].filter(Boolean).join(' ') || null;
}
