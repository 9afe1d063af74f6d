import { useMutation } from '@tanstack/react-query';
import { useState } from 'react';
import { humanizeError, type HumanizedError, type IntakeManifest, type IntakeRun } from '../model';
import { previewIntakeFolder, startIntakeRun } from '../api';
import { initialForm, intakeTarget, previewKey, type IntakeForm, type IntakeTarget } from './model';

interface Outcome {
  /** What the preview was made for (`previewKey`); it shows only while the form still targets that. */
  key: string;
  manifest: IntakeManifest | null;
  run: IntakeRun | null;
  runError: HumanizedError | null;
}

const NO_OUTCOME: Outcome = { key: '', manifest: null, run: null, runError: null };

export interface IntakePanel {
  form: IntakeForm;
  target: IntakeTarget;
  update: (patch: Partial<IntakeForm>) => void;
  manifest: IntakeManifest | null;
  run: IntakeRun | null;
  previewing: boolean;
  previewError: HumanizedError | null;
  starting: boolean;
  runError: HumanizedError | null;
  canPreview: boolean;
  canRun: boolean;
  preview: () => Promise<void>;
  start: () => Promise<void>;
}

interface PreviewAsked {
  key: string;
  source: IntakeForm['source'];
  folderRef: string;
  caseId: number | null;
}

interface RunAsked extends PreviewAsked {
  claimantName: string | null;
}

export function useIntakePanel(lockedCase: number | null): IntakePanel {
  const [forCase, setForCase] = useState(lockedCase);
  const [form, setForm] = useState(() => initialForm(lockedCase));
  const [outcome, setOutcome] = useState<Outcome>(NO_OUTCOME);

  const previewing = useMutation({
    mutationFn: ({ source, folderRef, caseId }: PreviewAsked) =>
      previewIntakeFolder({ source, folderRef, caseId, marginMultiplier: null }),
    onMutate: () => setOutcome(NO_OUTCOME),
    onSuccess: (manifest, { key: madeFor }) => setOutcome({ ...NO_OUTCOME, key: madeFor, manifest }),
  });
  // The run's answer belongs to the preview it was started from, while that still shows.
  const forPreview = (startedFor: string, change: Partial<Outcome>) =>
    setOutcome((now) => (now.key === startedFor ? { ...now, ...change } : now));
  const starting = useMutation({
    mutationFn: ({ source, folderRef, claimantName, caseId }: RunAsked) =>
      startIntakeRun({ source, folderRef, claimantName, caseId }),
    onMutate: ({ key: startedFor }) => forPreview(startedFor, { runError: null }),
    onSuccess: (run, { key: startedFor }) => forPreview(startedFor, { run }),
    onError: (error, { key: startedFor }) =>
      forPreview(startedFor, { runError: humanizeError(error instanceof Error ? error.message : error) }),
  });

  // Another case to lock to is another panel.
  if (forCase !== lockedCase) {
    setForCase(lockedCase);
    setForm(initialForm(lockedCase));
    setOutcome(NO_OUTCOME);
    previewing.reset();
  }

  const target = intakeTarget(form, lockedCase);
  const key = previewKey(target);
  // A preview (and the run started from it) stands only for the folder and target it was made
  // for: after a change the operator previews again before running.
  const shown = outcome.key === key ? outcome : NO_OUTCOME;

  const update = (patch: Partial<IntakeForm>) => {
    const next = { ...form, ...patch };
    setForm(next);
    if (previewKey(intakeTarget(next, lockedCase)) !== key) setOutcome(NO_OUTCOME);
  };

  const asked = { key, source: form.source, folderRef: target.folderRef, caseId: target.caseIdToSend };
  const previewError = previewing.error
    ? humanizeError(previewing.error instanceof Error ? previewing.error.message : previewing.error)
    : null;
  return {
    form,
    target,
    update,
    manifest: shown.manifest,
    run: shown.run,
    previewing: previewing.isPending,
    previewError,
    starting: starting.isPending,
    runError: shown.runError,
    canPreview: target.folderRef !== '' && !previewing.isPending,
    canRun: shown.manifest !== null && target.targetChosen && target.folderRef !== '' && !starting.isPending,
    preview: () =>
      previewing.mutateAsync(asked).then(
        () => undefined,
        () => undefined,
      ),
    start: () =>
      starting
        .mutateAsync({
          ...asked,
          claimantName: target.effectiveMode === 'new' ? form.claimantName.trim() : null,
        })
        .then(
          () => undefined,
          () => undefined,
        ),
  };
}
