import type { CasePipelineStatus } from '../../pipeline';
import { briefingOutcomeText, decideBriefingPoll, isNewerBriefing } from './briefingRun';

describe('isNewerBriefing', () => {
  it.each<[string | null, unknown, boolean]>([
    [null, '2026-12-01T10:00:00Z', true],
    [null, null, false],
    ['2026-12-01T10:00:00Z', '2026-12-01T10:00:00Z', false],
    ['2026-12-01T10:00:00Z', '2026-12-01T10:00:01Z', true],
    ['2026-12-01T10:00:00Z', '2026-11-30T10:00:00Z', false],
    ['2026-12-01T10:00:00Z', '', false],
    ['garbled', '2026-12-01T10:00:00Z', true],
    ['garbled', 'garbled', false],
  ])('%j then %j: %s', (before, after, newer) => {
    expect(isNewerBriefing(before, after)).toBe(newer);
  });
});

describe('decideBriefingPoll', () => {
  it.each<[string, number, CasePipelineStatus | null, object]>([
    [
      'an existing briefing while the workflow runs',
      1,
      { has_briefing: true, workflow_status: { status: 'running' } },
      { next: 'wait' },
    ],
    [
      'a completed workflow',
      2,
      { has_briefing: true, workflow_status: { status: 'completed' } },
      { next: 'check' },
    ],
    ['a briefing without a workflow status', 1, { has_briefing: true }, { next: 'check' }],
    ['no briefing yet', 1, { has_briefing: false }, { next: 'wait' }],
    [
      'a failed workflow',
      3,
      { has_briefing: true, workflow_status: { status: 'failed' } },
      { next: 'end', outcome: { kind: 'failed', status: 'failed' } },
    ],
    [
      'a workflow that timed out',
      3,
      { workflow_status: { status: 'timed_out' } },
      { next: 'end', outcome: { kind: 'failed', status: 'timed_out' } },
    ],
    ['a failed read', 5, null, { next: 'wait' }],
    ['a failed read at the 60th poll', 60, null, { next: 'end', outcome: { kind: 'timed_out' } }],
    [
      'a running workflow at the 60th poll',
      60,
      { has_briefing: true, workflow_status: { status: 'running' } },
      { next: 'end', outcome: { kind: 'timed_out' } },
    ],
  ])('after %s', (_, poll, answer, expected) => {
    expect(decideBriefingPoll(poll, answer)).toEqual(expected);
  });

  it('says what went wrong, and nothing for a new briefing', () => {
    expect(briefingOutcomeText({ kind: 'done' })).toBeNull();
    expect(briefingOutcomeText({ kind: 'failed', status: 'timed_out' })).toEqual({
      title: 'Briefing regeneration failed',
      description: 'The briefing workflow ended as timed out. The briefing on file is unchanged.',
    });
    expect(briefingOutcomeText({ kind: 'timed_out' })).toEqual({
      title: 'Briefing regeneration not confirmed',
      description: 'No new briefing after six minutes. Completion not yet confirmed — check back or refresh',
    });
    expect(
      briefingOutcomeText({ kind: 'timed_out', checkedAt: new Date(2026, 11, 16, 15, 4).getTime() }),
    ).toEqual({
      title: 'Briefing regeneration not confirmed',
      description:
        'Checked again at 3:04 PM: no new briefing yet. Completion not yet confirmed — check back or refresh',
    });
    expect(
      briefingOutcomeText({ kind: 'not_started', message: 'No documents with text to brief from yet' }),
    ).toEqual({
      title: 'Briefing regeneration did not start',
      description: 'No documents with text to brief from yet',
    });
  });
});
