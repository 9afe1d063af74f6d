import { useCallback, useRef, useState } from 'react';
import { ingestMessage, pickIngestFolder, readIngestFolder } from './desktopFolder';
import type { UploadSource } from './model';
import type { UploadStartOptions } from './uploadRun';

export interface FolderIngest {
  busy: boolean;
  message: string | null;
  /** Picks and reads a folder, then hands its files to `upload` (which runs on its own). */
  ingest: (upload: (files: UploadSource[], options: UploadStartOptions) => unknown) => Promise<void>;
  clearMessage: () => void;
}

/** The desktop folder control of the upload panel: pick, read, then hand the files to the batch. */
export function useFolderIngest(): FolderIngest {
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const reading = useRef(false);

  const ingest = async (upload: (files: UploadSource[], options: UploadStartOptions) => unknown) => {
    if (reading.current) return;
    setMessage(null);
    try {
      const folder = await pickIngestFolder();
      if (folder === null) return;
      reading.current = true;
      setBusy(true);
      const result = await readIngestFolder(folder);
      const said = ingestMessage(result);
      setMessage(said);
      // The batch runs on its own; the panel switches to its progress. What the folder left out
      // keeps its result open, so the line saying so stays until the user moves on.
      if (result.files.length > 0) void upload(result.files, { keepResult: said !== null });
    } catch (error) {
      setMessage((error instanceof Error && error.message) || 'Could not read that folder.');
    } finally {
      reading.current = false;
      setBusy(false);
    }
  };

  const clearMessage = useCallback(() => setMessage(null), []);
  return { busy, message, ingest, clearMessage };
}
