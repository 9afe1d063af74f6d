// The rules of a briefing regeneration, apart from its timers. A case that already had a
// briefing has one the whole time, so only a briefing newer than the one before the start
// ends the regeneration; a failed workflow or one that never ends is reported as such.
import type { CasePipelineStatus } from '../../pipeline';
import { UNCONFIRMED_NOTE } from './updateButtonView';
import { UPDATE_MAX_POLLS, isFailedWorkflow } from './updateRun';

export type BriefingOutcome =
  | { kind: 'done' }
  | { kind: 'not_started'; message: string }
  | { kind: 'failed'; status: string }
  /** `checkedAt`: when the user last looked again and still found none (epoch milliseconds). */
  | { kind: 'timed_out'; checkedAt?: number };

/** `after` is a newer briefing than `before` (none when the case had no briefing). */
export function isNewerBriefing(before: string | null, after: unknown): boolean {
  if (typeof after !== 'string' || after === '') return false;
  if (before === null) return true;
  const [then, now] = [Date.parse(before), Date.parse(after)];
  return Number.isNaN(then) || Number.isNaN(now) ? after !== before : now > then;
}

export type BriefingPollDecision =
  /** Look at the case record for a newer briefing (and wait on when there is none yet). */
  { next: 'check' } | { next: 'wait' } | { next: 'end'; outcome: BriefingOutcome };

/** What poll number `poll` (from 1) decides; `answer` is null when the status read failed. */
export function decideBriefingPoll(poll: number, answer: CasePipelineStatus | null): BriefingPollDecision {
  const workflow =
    answer?.workflow_status && typeof answer.workflow_status === 'object' ? answer.workflow_status : null;
  const status = typeof workflow?.status === 'string' ? workflow.status : null;
  if (isFailedWorkflow(status)) return { next: 'end', outcome: { kind: 'failed', status } };
  // While the workflow says it runs, an existing briefing is the old one.
  const running = status !== null && status !== 'completed';
  if (answer !== null && !running && (status === 'completed' || answer.has_briefing === true))
    return { next: 'check' };
  return poll >= UPDATE_MAX_POLLS ? { next: 'end', outcome: { kind: 'timed_out' } } : { next: 'wait' };
}

const clockTime = new Intl.DateTimeFormat('en-US', { hour: 'numeric', minute: '2-digit' });

/** The notice of an outcome that did not end with a new briefing. */
export function briefingOutcomeText(outcome: BriefingOutcome): { title: string; description: string } | null {
  switch (outcome.kind) {
    case 'done':
      return null;
    case 'not_started':
      return { title: 'Briefing regeneration did not start', description: outcome.message };
    case 'failed':
      return {
        title: 'Briefing regeneration failed',
        description: `The briefing workflow ended as ${outcome.status.replace(/_/g, ' ')}. The briefing on file is unchanged.`,
      };
    case 'timed_out':
      // What was looked for and when, then the note an unconfirmed update gives.
      return {
        title: 'Briefing regeneration not confirmed',
        description: `${
          outcome.checkedAt === undefined
            ? 'No new briefing after six minutes.'
            : `Checked again at ${clockTime.format(outcome.checkedAt)}: no new briefing yet.`
        } ${UNCONFIRMED_NOTE}`,
      };
  }
}
