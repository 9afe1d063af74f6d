// The files of a chosen case folder, whichever way it was chosen: the browser's folder input
// gives them with every subfolder's, and in the desktop window (whose file chooser cannot pick
// a folder) the shell's folder dialog gives the folder, walked here the same way. A file's bytes
// are read only when its upload begins.
import { pickDesktopFolder, readDesktopFile, walkDesktopFolder } from '../../lib/desktopShell';
import { INGEST_MIME_BY_EXTENSION, extensionOf, skippedText } from '../../lib/folderFiles';

/** One file of the folder: what the manifest names, and the file itself for its upload. */
export interface CaseFolderFile {
  name: string;
  size: number;
  type: string;
  read: () => Promise<File>;
}

export const browserFile = (file: File): CaseFolderFile => ({
  name: file.name,
  size: file.size,
  type: file.type,
  read: async () => file,
});

export interface CaseFolder {
  files: CaseFolderFile[];
  /** What the walk left out ("Skipped …"), or "". */
  skipped: string;
}

/** The chosen folder's path, or null when the dialog was cancelled. */
export const pickCaseFolder = (): Promise<string | null> => pickDesktopFolder('Choose case folder');

/**
 * Every file of the folder and its subfolders, in walk order. Hidden names and links are left
 * out (the shell never reads them) and counted; a file the shell refuses stops the walk with its
 * text. A file of a known document type carries that type; others none, as the server types
 * them by name.
 */
export async function readCaseFolder(folder: string): Promise<CaseFolder> {
  const walk = await walkDesktopFolder(folder, { keep: () => true });
  return {
    files: walk.files.map((file) => {
      const type = INGEST_MIME_BY_EXTENSION[extensionOf(file.name)] ?? '';
      return { name: file.name, size: file.size, type, read: () => readDesktopFile(file, type) };
    }),
    skipped: skippedText({ hidden: walk.hidden, links: walk.links }),
  };
}
