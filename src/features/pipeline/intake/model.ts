// The intake run panel's pure parts: what the form targets, the tones of its chips, the texts of
// its preview and when a run's status is followed.
import { toPositiveId } from '../../../lib/ids';
import { TERMINAL_RUN_STATUSES, formatBytes, parseFolderRef } from '../model';
import { type PanelTone } from '../components/parts';

export type TargetMode = 'new' | 'resume';

export interface IntakeForm {
  source: string;
  folderText: string;
  mode: TargetMode;
  claimantName: string;
  selectedCase: string;
}

export interface IntakeTarget {
  folderRef: string;
  effectiveMode: TargetMode;
  effectiveCase: string;
  targetChosen: boolean;
  /** The case the preview and the run name: null for a new case. */
  caseIdToSend: number | null;
}

/** The case a panel is locked to: a positive id (or its canonical text), else none. */
export function lockedCaseOf(value: unknown): number | null {
  return toPositiveId(value);
}

export function initialForm(lockedCase: number | null): IntakeForm {
  return {
    source: 'google_drive',
    folderText: '',
    mode: lockedCase === null ? 'new' : 'resume',
    claimantName: '',
    selectedCase: lockedCase === null ? '' : String(lockedCase),
  };
}

export function intakeTarget(form: IntakeForm, lockedCase: number | null): IntakeTarget {
  const effectiveMode = lockedCase === null ? form.mode : 'resume';
  const effectiveCase = lockedCase === null ? form.selectedCase : String(lockedCase);
  const targetChosen = effectiveMode === 'new' ? form.claimantName.trim() !== '' : effectiveCase !== '';
  const caseIdToSend =
    effectiveMode === 'resume' && effectiveCase !== '' ? toPositiveId(effectiveCase) : null;
  return {
    folderRef: parseFolderRef(form.folderText),
    effectiveMode,
    effectiveCase,
    targetChosen,
    caseIdToSend,
  };
}

/**
 * What a preview was made for. A run must match it, so a change of folder or target after a
 * preview drops the preview.
 */
export function previewKey(target: IntakeTarget): string {
  return JSON.stringify([target.folderRef, target.effectiveMode, target.caseIdToSend]);
}

export function runHint(form: IntakeForm, target: IntakeTarget): string | null {
  if (target.targetChosen) return null;
  return form.mode === 'new' ? 'Enter a claimant name to run.' : 'Select a case to run.';
}

/**
 * A run that continued as new keeps its workflow id and goes on under it: it is followed and
 * shown as running, not as failed.
 */
export const CONTINUED_AS_NEW = 'CONTINUED_AS_NEW';

export function runStatusTone(status: unknown): PanelTone {
  if (status === 'COMPLETED') return 'green';
  if (
    status === 'RUNNING' ||
    status === 'started' ||
    status === 'already_running' ||
    status === CONTINUED_AS_NEW
  )
    return 'accent';
  if (typeof status === 'string' && TERMINAL_RUN_STATUSES.has(status)) return 'red';
  return 'neutral';
}

/** Whether the run's status is asked again after this answer. */
export function runGoesOn(status: unknown): boolean {
  return !(typeof status === 'string' && TERMINAL_RUN_STATUSES.has(status) && status !== CONTINUED_AS_NEW);
}

export function complexityTone(complexity: unknown): PanelTone {
  if (complexity === 'low') return 'green';
  if (complexity === 'medium') return 'amber';
  if (complexity === 'high') return 'red';
  return 'neutral';
}

export function plural(count: number, one: string, many: string): string {
  return `${count} ${count === 1 ? one : many}`;
}

export function capitalised(text: unknown): string {
  const value = typeof text === 'string' ? text : '';
  return value.charAt(0).toUpperCase() + value.slice(1);
}

export function compositionLine(entry: { count?: number; bytes?: number }): string {
  return `${plural(entry.count ?? 0, 'file', 'files')} · ${formatBytes(entry.bytes)}`;
}

export function duplicatesLine(count: number): string {
  return `${plural(count, 'possible duplicate', 'possible duplicates')} already in this case`;
}

export function usd(amount: unknown): string {
  return `$${(typeof amount === 'number' && Number.isFinite(amount) ? amount : 0).toFixed(2)}`;
}

export function countOf(list: unknown): number {
  return Array.isArray(list) ? list.length : 0;
}

/** A status read that says the run is not known (the backend's 404 or its "not found" text). */
export function isRunNotFound(error: unknown): boolean {
  const text = error instanceof Error ? error.message : String(error ?? '');
  return /\b(404|not found)\b/i.test(text);
}

/** Consecutive "not found" answers after which a run is no longer followed. */
export const RUN_NOT_FOUND_LIMIT = 3;
export const RUN_POLL_MS = 5000;
