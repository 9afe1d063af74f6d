// The case-submission panel's work: a draft from the chosen folder, its files uploaded one
// after another, then the submit. A draft whose submit failed remembers that its files are
// stored, so the next try sends only the submit and never stores them twice.
import { useCallback, useEffect, useRef, useState } from 'react';
import { showToast } from '../../../components/toast';
import { messageOf } from '../../../lib/api';
import { createSubmission, listSubmissions, submitSubmission, uploadSubmissionFile } from '../api';
import { pickCaseFolder, readCaseFolder, type CaseFolderFile } from '../caseFolder';
import { manifestOf, type CaseSubmission } from '../submissions';

export type SubmissionPhase = 'pick' | 'preview' | 'uploading' | 'sending' | 'done';

export interface SubmissionProgress {
  done: number;
  failed: { name: string; error: string }[];
}

const NO_PROGRESS: SubmissionProgress = { done: 0, failed: [] };

export function useCaseSubmission() {
  const [caption, setCaption] = useState('');
  const [files, setFiles] = useState<CaseFolderFile[]>([]);
  // What a walk of the folder left out, said with the preview.
  const [skipped, setSkipped] = useState('');
  // The desktop window's folder being walked.
  const [reading, setReading] = useState(false);
  const [submission, setSubmission] = useState<CaseSubmission | null>(null);
  const [phase, setPhase] = useState<SubmissionPhase>('pick');
  const [progress, setProgress] = useState<SubmissionProgress>(NO_PROGRESS);
  // Files of this draft already stored; above 0 once the uploads ran and only the submit is left.
  const [stored, setStored] = useState(0);
  const [earlier, setEarlier] = useState<CaseSubmission[] | null>(null);
  const live = useRef(true);
  const busy = useRef(false);

  const loadEarlier = useCallback(() => {
    listSubmissions().then(
      (list) => live.current && setEarlier(list),
      () => live.current && setEarlier([]),
    );
  }, []);

  useEffect(() => {
    live.current = true;
    loadEarlier();
    return () => {
      // Leaving the page sends nothing more.
      live.current = false;
    };
  }, [loadEarlier]);

  // The caller holds `busy`.
  const prepare = async (picked: CaseFolderFile[], left: string) => {
    setFiles(picked);
    try {
      const created = await createSubmission(caption, manifestOf(picked));
      if (!live.current) return;
      setSubmission(created);
      setSkipped(left);
      setStored(0);
      setProgress(NO_PROGRESS);
      setPhase('preview');
    } catch (error) {
      if (!live.current) return;
      setFiles([]);
      showToast('error', `Could not prepare the submission: ${messageOf(error)}`);
    }
  };

  /** The files the browser's folder input gave. */
  const chooseFolder = async (chosen: readonly CaseFolderFile[]) => {
    if (chosen.length === 0 || busy.current) return;
    busy.current = true;
    try {
      await prepare([...chosen], '');
    } finally {
      busy.current = false;
    }
  };

  /** In the desktop window: a folder from the shell's own dialog, walked with its subfolders. */
  const chooseDesktopFolder = async () => {
    if (busy.current) return;
    busy.current = true;
    try {
      const folder = await pickCaseFolder();
      if (folder === null || !live.current) return;
      setReading(true);
      const read = await readCaseFolder(folder);
      if (!live.current) return;
      setReading(false);
      if (read.files.length > 0) await prepare(read.files, read.skipped);
    } catch (error) {
      if (live.current) showToast('error', `Could not read that folder: ${messageOf(error)}`);
    } finally {
      busy.current = false;
      if (live.current) setReading(false);
    }
  };

  const submit = async (id: number) => {
    setPhase('sending');
    try {
      await submitSubmission(id);
      if (!live.current) return;
      setPhase('done');
      showToast('success', 'Case submitted for review');
      loadEarlier();
    } catch (error) {
      if (!live.current) return;
      showToast('error', `Could not submit: ${messageOf(error)}`);
      setPhase('preview');
    }
  };

  const upload = async () => {
    if (!submission || busy.current) return;
    busy.current = true;
    try {
      if (stored > 0) return await submit(submission.id);
      setPhase('uploading');
      const tally: SubmissionProgress = { done: 0, failed: [] };
      setProgress(tally);
      for (const file of files) {
        if (!live.current) return;
        try {
          await uploadSubmissionFile(submission.id, await file.read());
          tally.done += 1;
        } catch (error) {
          tally.failed = [...tally.failed, { name: file.name, error: messageOf(error) }];
        }
        if (live.current) setProgress({ ...tally });
      }
      if (!live.current) return;
      if (tally.done === 0) {
        showToast('error', 'No files uploaded — the submission was not sent');
        setPhase('preview');
        return;
      }
      setStored(tally.done);
      await submit(submission.id);
    } finally {
      busy.current = false;
    }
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
    phase,
    progress,
    stored,
    earlier,
    chooseFolder,
    chooseDesktopFolder,
    upload,
    reset,
  };
}
