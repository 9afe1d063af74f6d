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

export function useIntakePanel(lockedCase: number | null): IntakePanel {
  const [forCase, setForCase] = useState(lockedCase);
  const [form, setForm] = useState(() => initialForm(lockedCase));
  const [outcome, setOutcome] = useState<Outcome>(NO_OUTCOME);
  const [previewing, setPreviewing] = useState(false);
  const [previewError, setPreviewError] = useState<HumanizedError | null>(null);
  const [starting, setStarting] = useState(false);

  // Another case to lock to is another panel.
  if (forCase !== lockedCase) {
    setForCase(lockedCase);
    setForm(initialForm(lockedCase));
    setOutcome(NO_OUTCOME);
    setPreviewError(null);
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

  const preview = async () => {
    setPreviewError(null);
    setOutcome(NO_OUTCOME);
    setPreviewing(true);
    try {
      const manifest = await previewIntakeFolder({
        source: form.source,
        folderRef: target.folderRef,
        caseId: target.caseIdToSend,
        marginMultiplier: null,
      });
      setOutcome({ ...NO_OUTCOME, key, manifest });
    } catch (error) {
      setPreviewError(humanizeError(error instanceof Error ? error.message : error));
    } finally {
      setPreviewing(false);
    }
  };

  const start = async () => {
    const startedFor = key;
    setOutcome((now) => (now.key === startedFor ? { ...now, runError: null } : now));
    setStarting(true);
    try {
      const run = await startIntakeRun({
        source: form.source,
        folderRef: target.folderRef,
        claimantName: target.effectiveMode === 'new' ? form.claimantName.trim() : null,
        caseId: target.caseIdToSend,
      });
      setOutcome((now) => (now.key === startedFor ? { ...now, run } : now));
    } catch (error) {
      const runError = humanizeError(error instanceof Error ? error.message : error);
      setOutcome((now) => (now.key === startedFor ? { ...now, runError } : now));
    } finally {
      setStarting(false);
    }
  };

  return {
    form,
    target,
    update,
    manifest: shown.manifest,
    run: shown.run,
    previewing,
    previewError,
    starting,
    runError: shown.runError,
    canPreview: target.folderRef !== '' && !previewing,
    canRun: shown.manifest !== null && target.targetChosen && target.folderRef !== '' && !starting,
    preview,
    start,
  };
}
