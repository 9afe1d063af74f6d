// The case-submission panel's work: a draft from the chosen folder, its files uploaded one
// after another, then the submit. A draft whose submit failed remembers that its files are
// stored, so the next try sends only the submit and never stores them twice.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef, useState } from 'react';
import { showToast } from '../../../components/toast';
import { messageOf } from '../../../lib/api';
import { useExclusiveMutation } from '../../../lib/exclusiveMutation';
import { useVisit } from '../../../lib/sectionRead';
import {
  createSubmission,
  pipelineKeys,
  submissionsOptions,
  submitSubmission,
  uploadSubmissionFile,
} from '../api';
import { pickCaseFolder, readCaseFolder, type CaseFolderFile } from '../caseFolder';
import { manifestOf, type CaseSubmission } from '../submissions';

export type SubmissionPhase = 'pick' | 'preview' | 'uploading' | 'sending' | 'done';

export interface SubmissionProgress {
  done: number;
  failed: { name: string; error: string }[];
}

const NO_PROGRESS: SubmissionProgress = { done: 0, failed: [] };

interface Draft {
  caption: string;
  files: CaseFolderFile[];
  /** What a walk of the folder left out, said with the preview. */
  skipped: string;
}

interface Sending {
  submission: CaseSubmission;
  files: CaseFolderFile[];
  /** Files of this draft already stored: only the submit is left. */
  stored: number;
}

class NothingUploaded extends Error {}

// The panel's writes: one at a time, whichever the press.
const PANEL_WRITES = ['pipeline', 'case-submission'] as const;

export function useCaseSubmission() {
  const client = useQueryClient();
  const [caption, setCaption] = useState('');
  const [files, setFiles] = useState<CaseFolderFile[]>([]);
  const [skipped, setSkipped] = useState('');
  // The desktop window's folder being walked.
  const [reading, setReading] = useState(false);
  const [submission, setSubmission] = useState<CaseSubmission | null>(null);
  const [phase, setPhase] = useState<'pick' | 'preview' | 'done'>('pick');
  const [step, setStep] = useState<'uploading' | 'sending'>('uploading');
  const [progress, setProgress] = useState<SubmissionProgress>(NO_PROGRESS);
  const [stored, setStored] = useState(0);
  const earlier = useQuery(submissionsOptions(useVisit()));
  // Leaving the page sends nothing more: no further file, no submit.
  const left = useRef(false);
  useEffect(() => {
    left.current = false;
    return () => {
      left.current = true;
    };
  }, []);
  const picking = useRef(false);

  const draft = useExclusiveMutation({
    mutationKey: [...PANEL_WRITES, 'draft'],
    mutationFn: ({ caption: name, files: picked }: Draft) => createSubmission(name, manifestOf(picked)),
  });

  const sending = useExclusiveMutation({
    mutationKey: [...PANEL_WRITES, 'send'],
    mutationFn: async ({ submission: { id }, files: chosen, stored: already }: Sending) => {
      if (already === 0) {
        setStep('uploading');
        const tally: SubmissionProgress = { done: 0, failed: [] };
        setProgress(tally);
        for (const file of chosen) {
          if (left.current) return;
          try {
            await uploadSubmissionFile(id, await file.read());
            tally.done += 1;
          } catch (error) {
            tally.failed = [...tally.failed, { name: file.name, error: messageOf(error) }];
          }
          setProgress({ ...tally });
        }
        if (left.current) return;
        if (tally.done === 0) throw new NothingUploaded();
        setStored(tally.done);
      }
      setStep('sending');
      await submitSubmission(id);
    },
    // The list of earlier submissions shows the one just sent.
    onSuccess: () => void client.invalidateQueries({ queryKey: pipelineKeys.allSubmissions() }),
  });

  const prepare = (picked: CaseFolderFile[], walkSkipped: string) =>
    draft.start(
      { caption, files: picked, skipped: walkSkipped },
      {
        onSuccess: (created) => {
          setFiles(picked);
          setSubmission(created);
          setSkipped(walkSkipped);
          setStored(0);
          setProgress(NO_PROGRESS);
          setPhase('preview');
        },
        onError: (error) => {
          setFiles([]);
          showToast('error', `Could not prepare the submission: ${messageOf(error)}`);
        },
      },
    );

  /** The files the browser's folder input gave. */
  const chooseFolder = (chosen: readonly CaseFolderFile[]) => {
    if (chosen.length > 0 && !picking.current) prepare([...chosen], '');
  };

  /** In the desktop window: a folder from the shell's own dialog, walked with its subfolders. */
  const chooseDesktopFolder = async () => {
    if (picking.current || draft.isPending) return;
    picking.current = true;
    try {
      const folder = await pickCaseFolder();
      if (folder === null || left.current) return;
      setReading(true);
      const read = await readCaseFolder(folder);
      if (left.current) return;
      setReading(false);
      if (read.files.length > 0) prepare(read.files, read.skipped);
    } catch (error) {
      if (!left.current) showToast('error', `Could not read that folder: ${messageOf(error)}`);
    } finally {
      picking.current = false;
      if (!left.current) setReading(false);
    }
  };

  const upload = () => {
    if (!submission) return;
    sending.start(
      { submission, files, stored },
      {
        onSuccess: () => {
          if (left.current) return;
          setPhase('done');
          showToast('success', 'Case submitted for review');
        },
        onError: (error) => {
          showToast(
            'error',
            error instanceof NothingUploaded
              ? 'No files uploaded — the submission was not sent'
              : `Could not submit: ${messageOf(error)}`,
          );
          setPhase('preview');
        },
      },
    );
  };

  const reset = () => {
    setCaption('');
    setFiles([]);
    setSkipped('');
    setSubmission(null);
    setProgress(NO_PROGRESS);
    setStored(0);
    setPhase('pick');
  };

  return {
    caption,
    setCaption,
    files,
    skipped,
    reading,
    submission,
    phase: (sending.isPending ? step : phase) as SubmissionPhase,
    progress,
    stored,
    earlier: earlier.data ?? null,
    chooseFolder,
    chooseDesktopFolder,
    upload,
    reset,
  };
}
