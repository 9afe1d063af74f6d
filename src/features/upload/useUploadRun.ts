import { useEffect, useRef, useState } from 'react';
import {
  UPLOAD_AUTO_DISMISS_MS,
  canUploadUpdatedVersion,
  dismissesItself,
  elapsedText,
  validateUploadFile,
  type UploadItem,
  type UploadSource,
} from './model';
import { uploadOne, type UploadOutcome } from './uploadOne';

export type UploadPhase = 'idle' | 'active' | 'done';

export const NO_FILES_MESSAGE =
  'No document files were found. Drop files or a Finder folder containing documents.';

export interface UploadStartOptions {
  /** The result stays until reset by hand: something beside it says what the batch left out. */
  keepResult?: boolean;
}

export interface UploadRun {
  phase: UploadPhase;
  items: UploadItem[];
  batchMessage: string | null;
  autoDismissing: boolean;
  start: (files: readonly (File | UploadSource)[], options?: UploadStartOptions) => Promise<void>;
  uploadUpdatedVersion: (key: string) => Promise<void>;
  /** Stops the auto-dismiss, as leaving the result for another view does. */
  holdResult: () => void;
  reset: () => void;
}

/**
 * The batch of the upload panel: files go one after another, each followed to its final state
 * before the next starts. A run goes on to its end (uploads, trace waits and the refetch of the
 * case record) when the panel goes away; only its display is dropped.
 */
export function useUploadRun(
  caseId: number | string,
  onUploaded: () => void,
  onReset?: () => void,
): UploadRun {
  const [phase, setPhase] = useState<UploadPhase>('idle');
  const [items, setItems] = useState<UploadItem[]>([]);
  const [batchMessage, setBatchMessage] = useState<string | null>(null);
  const [held, setHeld] = useState(false);
  const latest = useRef({ onUploaded, onReset });
  useEffect(() => {
    latest.current = { onUploaded, onReset };
  });

  const patch = (key: string, change: Partial<UploadItem> | ((item: UploadItem) => UploadItem)) =>
    setItems((now) =>
      now.map((item) =>
        item.key !== key ? item : typeof change === 'function' ? change(item) : { ...item, ...change },
      ),
    );

  const send = (item: UploadItem, updatedVersion: boolean): Promise<UploadOutcome> =>
    uploadOne(item, {
      caseId,
      updatedVersion,
      onProgress: (percent) =>
        patch(item.key, (now) => {
          if (now.status !== 'uploading') return now;
          if (percent < 100) return { ...now, progress: percent };
          return { ...now, progress: 100, status: 'processing', processingStartedAt: Date.now() };
        }),
      onAccepted: () =>
        patch(item.key, (now) => ({
          ...now,
          status: 'processing',
          processingStartedAt: now.processingStartedAt ?? Date.now(),
        })),
    });

  const start = async (files: readonly (File | UploadSource)[], options: UploadStartOptions = {}) => {
    setHeld(options.keepResult ?? false);
    if (files.length === 0) {
      setItems([]);
      setBatchMessage(NO_FILES_MESSAGE);
      setPhase('done');
      return;
    }
    const at = Date.now();
    const batch: UploadItem[] = files.map((file, index) => {
      const rejection = validateUploadFile(file);
      const key = `${file.name}-${index}-${at}`;
      return rejection
        ? { key, name: file.name || 'Unknown file', status: 'skipped', progress: 0, detail: rejection }
        : { key, name: file.name, status: 'pending', progress: 0, rawFile: file };
    });
    setItems(batch);
    setBatchMessage(null);
    const waiting = batch.filter((item) => item.status === 'pending');
    if (waiting.length === 0) {
      setPhase('done');
      return;
    }
    setPhase('active');
    let reached = false;
    for (const item of waiting) {
      patch(item.key, { status: 'uploading', progress: 0 });
      const outcome = await send(item, false);
      patch(item.key, outcome.patch);
      reached ||= outcome.reached;
    }
    setPhase('done');
    if (reached) latest.current.onUploaded();
  };

  const uploadUpdatedVersion = async (key: string) => {
    const item = items.find((candidate) => candidate.key === key);
    if (!item || !canUploadUpdatedVersion(item)) return;
    setPhase('active');
    const sending: UploadItem = {
      ...item,
      status: 'uploading',
      progress: 0,
      detail: undefined,
      overwriteError: false,
    };
    patch(key, sending);
    const outcome = await send(sending, true);
    // A failed updated version goes back to its offer with its earlier answer.
    patch(
      key,
      outcome.patch.overwriteError
        ? { ...outcome.patch, result: item.result, rawFile: item.rawFile }
        : outcome.patch,
    );
    setPhase('done');
    if (outcome.reached) latest.current.onUploaded();
  };

  const reset = () => {
    setPhase('idle');
    setItems([]);
    setBatchMessage(null);
    setHeld(false);
    latest.current.onReset?.();
  };

  // Time spent processing, once a second while the batch runs.
  useEffect(() => {
    if (phase !== 'active') return;
    const timer = setInterval(() => {
      const now = Date.now();
      setItems((current) =>
        current.map((item) =>
          item.status === 'processing' && item.processingStartedAt !== undefined
            ? { ...item, elapsedLabel: elapsedText(now - item.processingStartedAt) }
            : item,
        ),
      );
    }, 1000);
    return () => clearInterval(timer);
  }, [phase]);

  const autoDismissing = phase === 'done' && !held && dismissesItself(items);
  useEffect(() => {
    if (!autoDismissing) return;
    const timer = setTimeout(() => {
      setPhase('idle');
      setItems([]);
      setBatchMessage(null);
      latest.current.onReset?.();
    }, UPLOAD_AUTO_DISMISS_MS);
    return () => clearTimeout(timer);
  }, [autoDismissing]);

  return {
    phase,
    items,
    batchMessage,
    autoDismissing,
    start,
    uploadUpdatedVersion,
    holdResult: () => setHeld(true),
    reset,
  };
}
