// Sending files into a case from the upload tab: one file inline, several staged one after
// another and then processed together. A batch stops at its first failed upload; the files
// staged before it stay staged, and stay listed, so none of them is sent twice.
import type { QueryClient } from '@tanstack/react-query';
import { useCallback, useState } from 'react';
import { messageOf } from '../../../lib/api';
import { useExclusiveMutation } from '../../../lib/exclusiveMutation';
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

interface Batch {
  files: readonly File[];
  caseId: number;
}

/** A batch stopped at a failed upload. */
class BatchStopped extends Error {}

export function useUploadBatch(queryClient: QueryClient): UploadBatch {
  const [progress, setProgress] = useState<UploadProgress | null>(null);
  const [results, setResults] = useState<UploadResult[] | null>(null);
  // Said before anything is sent: no case chosen, no files found.
  const [notice, setNotice] = useState<string | null>(null);

  const refresh = useCallback(() => {
    void queryClient.invalidateQueries({ queryKey: pipelineKeys.queues() });
    void queryClient.invalidateQueries({ queryKey: pipelineKeys.stats() });
  }, [queryClient]);

  const upload = useExclusiveMutation({
    mutationKey: ['pipeline', 'upload-batch'],
    mutationFn: async ({ files, caseId }: Batch) => {
      setResults(null);
      const several = files.length > 1;
      const answers: UploadResult[] = [];
      try {
        for (const [index, file] of files.entries()) {
          if (several) {
            setProgress({ done: index, total: files.length, current: file.name });
            answers.push(await uploadDocumentStaged(file, caseId));
          } else answers.push(await uploadDocumentInline(file, caseId));
        }
      } catch (failure) {
        setProgress(null);
        if (answers.length > 0) {
          setResults(answers);
          refresh();
        }
        throw new BatchStopped(messageOf(failure));
      }
      setProgress(null);
      setResults(answers);
      refresh();
      if (several) {
        // Not shown when it fails: the staged documents then wait for "Process All".
        await processStagedForCase(caseId).catch(() => undefined);
        refresh();
      }
    },
  });

  const fail = useCallback((message: string) => setNotice(message), []);
  const { start } = upload;

  const send = useCallback(
    async (files: readonly File[], caseChoice: string) => {
      if (!caseChoice) setNotice('Select a case first');
      else if (start({ files, caseId: Number.parseInt(caseChoice, 10) })) setNotice(null);
    },
    [start],
  );

  return {
    sending: upload.isPending,
    progress,
    results,
    stopped: upload.error instanceof BatchStopped,
    error: notice ?? (upload.error ? upload.error.message : null),
    send,
    fail,
  };
}
