// Sending files into a case from the upload tab: one file inline, several staged one after
// another and then processed together. A batch stops at its first failed upload; the files
// staged before it stay staged, and stay listed, so none of them is sent twice.
import { useCallback, useRef, useState } from 'react';
import type { QueryClient } from '@tanstack/react-query';
import { messageOf } from '../../../lib/api';
import { pipelineKeys, processStagedForCase, uploadDocumentInline, uploadDocumentStaged } from '../api';
import type { UploadResult } from '../model';

export interface UploadProgress {
  done: number;
  total: number;
  current: string;
}

export interface UploadBatch {
  sending: boolean;
  progress: UploadProgress | null;
  /** The answers of the last batch, also those sent before a failure stopped it. */
  results: UploadResult[] | null;
  /** Whether the last batch stopped at a failed upload. */
  stopped: boolean;
  error: string | null;
  send: (files: readonly File[], caseId: string) => Promise<void>;
  fail: (message: string) => void;
}

export function useUploadBatch(queryClient: QueryClient): UploadBatch {
  const [sending, setSending] = useState(false);
  const [progress, setProgress] = useState<UploadProgress | null>(null);
  const [results, setResults] = useState<UploadResult[] | null>(null);
  const [stopped, setStopped] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const busy = useRef(false);

  const refresh = useCallback(() => {
    void queryClient.invalidateQueries({ queryKey: pipelineKeys.queues() });
    void queryClient.invalidateQueries({ queryKey: pipelineKeys.stats() });
  }, [queryClient]);

  const fail = useCallback((message: string) => setError(message), []);

  const send = useCallback(
    async (files: readonly File[], caseChoice: string) => {
      if (!caseChoice) {
        setError('Select a case first');
        return;
      }
      if (busy.current) return;
      busy.current = true;
      setError(null);
      setResults(null);
      setStopped(false);
      setSending(true);
      const caseId = Number.parseInt(caseChoice, 10);
      const several = files.length > 1;
      const answers: UploadResult[] = [];
      try {
        for (const [index, file] of files.entries()) {
          if (several) {
            setProgress({ done: index, total: files.length, current: file.name });
            answers.push(await uploadDocumentStaged(file, caseId));
          } else answers.push(await uploadDocumentInline(file, caseId));
        }
        setProgress(null);
        setResults(answers);
        refresh();
        if (several) {
          // Not shown when it fails: the staged documents then wait for "Process All".
          await processStagedForCase(caseId).catch(() => undefined);
          refresh();
        }
      } catch (failure) {
        setProgress(null);
        setError(messageOf(failure));
        setStopped(true);
        if (answers.length > 0) {
          setResults(answers);
          refresh();
        }
      } finally {
        busy.current = false;
        setSending(false);
      }
    },
    [refresh],
  );

  return { sending, progress, results, stopped, error, send, fail };
}
