// The files of a drop: dropped folders are walked through the file-system entries the drop
// offers, and the companions operating systems leave beside documents are left out.

/** The metadata companions of macOS and Windows, by their path. */
export function isIgnoredFile(path: string): boolean {
  const slashed = path.replace(/\\/g, '/');
  const name = slashed.slice(slashed.lastIndexOf('/') + 1);
  return (
    name === '' ||
    name === '.DS_Store' ||
    name === 'Thumbs.db' ||
    name.startsWith('._') ||
    slashed.includes('/__MACOSX/')
  );
}

function pathOfFile(file: File): string {
  return file.webkitRelativePath || file.name;
}

function fileOf(entry: FileSystemFileEntry): Promise<File> {
  return new Promise((resolve, reject) => entry.file(resolve, reject));
}

function batchOf(reader: FileSystemDirectoryReader): Promise<FileSystemEntry[]> {
  return new Promise((resolve, reject) => reader.readEntries(resolve, reject));
}

async function childrenOf(folder: FileSystemDirectoryEntry): Promise<FileSystemEntry[]> {
  const reader = folder.createReader();
  const children: FileSystemEntry[] = [];
  // A reader hands a folder's entries out in batches; an empty batch is the end.
  for (;;) {
    const batch = await batchOf(reader);
    if (batch.length === 0) return children;
    children.push(...batch);
  }
}

async function walk(entry: FileSystemEntry): Promise<File[]> {
  if (entry.isFile) {
    // Dropped files carry no relative path of their own; the entry's path tells the folders.
    if (isIgnoredFile(entry.fullPath || entry.name)) return [];
    const file = await fileOf(entry as FileSystemFileEntry);
    return isIgnoredFile(file.name) ? [] : [file];
  }
  if (entry.isDirectory) {
    const children = await childrenOf(entry as FileSystemDirectoryEntry);
    return (await Promise.all(children.map(walk))).flat();
  }
  return [];
}

/**
 * The files of a drop, folders walked, ignored files left out. Entries and files are taken from
 * the drop before the first wait: the browser empties the drop once its event is over.
 */
export async function collectDroppedFiles(dataTransfer: DataTransfer | null): Promise<File[]> {
  if (!dataTransfer) return [];
  const entries: FileSystemEntry[] = [];
  for (const item of Array.from(dataTransfer.items ?? [])) {
    const entry = typeof item.webkitGetAsEntry === 'function' ? item.webkitGetAsEntry() : null;
    if (entry) entries.push(entry);
  }
  const plain = Array.from(dataTransfer.files ?? []).filter((file) => !isIgnoredFile(pathOfFile(file)));
  if (entries.length > 0) {
    try {
      const files = (await Promise.all(entries.map(walk))).flat();
      // A dropped folder with nothing usable in it gives nothing, not its plain listing.
      if (files.length > 0 || entries.some((entry) => entry.isDirectory)) return files;
    } catch {
      // Fall back to the drop's own file list.
    }
  }
  return plain;
}
