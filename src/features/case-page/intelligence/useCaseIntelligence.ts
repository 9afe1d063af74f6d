// The intelligence update and the briefing regeneration of the case on the page: started here,
// followed by status polls every 6 s (at most 60), ended by refetching the case record. The
// workflows go on on the backend when the page goes; the polls do not.
// Not a query: the polls are the counted steps of one started run, which ends by refetching the
// case record.
import { useQueryClient } from '@tanstack/react-query';
import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { caseKeys, caseQueryOptions, type CaseRecord } from '../../cases';
import {
  getCasePipelineStatus,
  startCaseBrief,
  startCaseExtract,
  type CasePipelineStatus,
} from '../../pipeline';
import { decideBriefingPoll, isNewerBriefing, type BriefingOutcome } from './briefingRun';
import {
  UPDATE_MAX_POLLS,
  UPDATE_POLL_MS,
  decidePoll,
  runFromStart,
  type Baseline,
  type IntelligenceRun,
} from './updateRun';

export interface CaseIntelligence {
  /** An update is being started or followed. */
  extracting: boolean;
  extractStatus: string | null;
  /** A briefing regeneration is being followed. */
  regenerating: boolean;
  /** How the last regeneration ended, until the next one starts or the user dismisses it. */
  briefingOutcome: BriefingOutcome | null;
  /** A regeneration that was not confirmed is being looked at again. */
  checkingBriefing: boolean;
  /** Either runs: neither may start. */
  busy: boolean;
  startIntelligenceUpdate: () => void;
  regenerateBriefing: () => void;
  /** Looks once more for the briefing of an unconfirmed regeneration. */
  checkBriefingAgain: () => void;
  dismissBriefingOutcome: () => void;
  dismissStatus: () => void;
}

interface Flow {
  caseId: number | null;
  extracting: boolean;
  extractStatus: string | null;
  regenerating: boolean;
  briefingOutcome: BriefingOutcome | null;
  checkingBriefing: boolean;
}

/** A regeneration the page started: what it follows, and the briefing the case had before. */
interface BriefingRun {
  caseId: number;
  workflowId: string | null;
  before: string | null;
}

const idle = (caseId: number | null): Flow => ({
  caseId,
  extracting: false,
  extractStatus: null,
  regenerating: false,
  briefingOutcome: null,
  checkingBriefing: false,
});

/** A poll loop's clock: waits resolve while the loop lives; a stopped loop waits for ever. */
class Loop {
  alive = true;
  private timer: ReturnType<typeof setTimeout> | undefined;
  wait(ms: number): Promise<boolean> {
    return new Promise((resolve) => {
      this.timer = setTimeout(() => resolve(this.alive), ms);
    });
  }
  stop(): void {
    this.alive = false;
    clearTimeout(this.timer);
  }
}

function count(value: unknown): number | null {
  return typeof value === 'number' && Number.isFinite(value) ? value : null;
}

async function readStatus(caseId: number, workflowId: string | null): Promise<CasePipelineStatus | null> {
  try {
    return await getCasePipelineStatus(caseId, workflowId);
  } catch {
    return null;
  }
}

function briefingTime(record: CaseRecord | undefined): string | null {
  const at = record?.case_briefing?.generated_at;
  return typeof at === 'string' && at !== '' ? at : null;
}

export function useCaseIntelligence(caseId: number | null, onNewSince: () => void): CaseIntelligence {
  const client = useQueryClient();
  const [held, setHeld] = useState<Flow>(() => idle(caseId));
  const flow = held.caseId === caseId ? held : idle(caseId);
  // The flags as the last change left them, read by clicks that come before the next render.
  const now = useRef(flow);
  const starting = useRef(false);
  const loops = useRef<{ update?: Loop; brief?: Loop }>({});
  const briefing = useRef<BriefingRun | null>(null);
  const newSince = useRef(onNewSince);
  useEffect(() => {
    newSince.current = onNewSince;
  });

  const patch = useCallback(
    (change: Partial<Flow>) => {
      now.current = { ...(now.current.caseId === caseId ? now.current : idle(caseId)), ...change };
      setHeld(now.current);
    },
    [caseId],
  );

  useEffect(() => {
    now.current = idle(caseId);
    starting.current = false;
    briefing.current = null;
    const running = loops.current;
    return () => {
      running.update?.stop();
      running.brief?.stop();
      loops.current = {};
    };
  }, [caseId]);

  const refetchCase = useCallback(
    (id: number) => client.fetchQuery({ ...caseQueryOptions(id), staleTime: 0 }),
    [client],
  );

  const follow = useCallback(
    async (id: number, run: IntelligenceRun, loop: Loop) => {
      let lastPending: number | null = null;
      for (let poll = 1; ; poll++) {
        if (!(await loop.wait(UPDATE_POLL_MS))) return;
        const answer = await readStatus(id, run.workflowId);
        if (!loop.alive) return;
        const result = decidePoll(run, poll, answer, lastPending);
        lastPending = result.lastPending;
        const { decision } = result;
        if (!decision.end) {
          if (decision.status) patch({ extractStatus: decision.status });
          continue;
        }
        patch({ extractStatus: decision.status, extracting: false });
        if (decision.refetch) refetchCase(id).catch(() => {});
        if (decision.refreshNewSince) newSince.current();
        return;
      }
    },
    [patch, refetchCase],
  );

  const startIntelligenceUpdate = useCallback(async () => {
    const id = caseId;
    const { extracting, regenerating } = now.current;
    if (id === null || starting.current || extracting || regenerating) return;
    starting.current = true;
    loops.current.update?.stop();
    const loop = new Loop();
    loops.current.update = loop;
    patch({ extractStatus: null, extracting: true });
    let baseline: Baseline | null;
    try {
      const before = await getCasePipelineStatus(id);
      baseline = { extracted: count(before.extracted_docs) ?? 0, total: count(before.total_docs) ?? 0 };
    } catch {
      baseline = null;
    }
    let started: ReturnType<typeof runFromStart>;
    try {
      started = runFromStart(baseline, await startCaseExtract(id));
    } catch {
      started = { status: 'error', run: null };
    }
    if (loops.current.update === loop) starting.current = false;
    if (!loop.alive) return;
    patch({ extractStatus: started.status, extracting: started.run !== null });
    if (started.run) void follow(id, started.run, loop);
  }, [caseId, patch, follow]);

  /**
   * One status read and, when the briefing may be there, the case record: how the regeneration
   * ended, null while it may still be running, or "stopped" when its loop was left.
   */
  const lookForBriefing = useCallback(
    async (run: BriefingRun, poll: number, loop: Loop): Promise<BriefingOutcome | null | 'stopped'> => {
      const decision = decideBriefingPoll(poll, await readStatus(run.caseId, run.workflowId));
      if (!loop.alive) return 'stopped';
      if (decision.next === 'end') return decision.outcome;
      if (decision.next === 'wait') return null;
      const record = await refetchCase(run.caseId).catch(() => undefined);
      if (!loop.alive) return 'stopped';
      if (isNewerBriefing(run.before, record?.case_briefing?.generated_at)) return { kind: 'done' };
      return poll >= UPDATE_MAX_POLLS ? { kind: 'timed_out' } : null;
    },
    [refetchCase],
  );

  const endBriefing = useCallback(
    (outcome: BriefingOutcome) => {
      patch({ regenerating: false, checkingBriefing: false, briefingOutcome: outcome });
      if (outcome.kind === 'done') newSince.current();
    },
    [patch],
  );

  const regenerateBriefing = useCallback(async () => {
    const id = caseId;
    const { extracting, regenerating } = now.current;
    if (id === null || starting.current || extracting || regenerating) return;
    loops.current.brief?.stop();
    const loop = new Loop();
    loops.current.brief = loop;
    patch({ regenerating: true, checkingBriefing: false, briefingOutcome: null });
    const before = briefingTime(client.getQueryData<CaseRecord>(caseKeys.detail(id)));

    let workflowId: string | null = null;
    try {
      const start = (await startCaseBrief(id)) as { workflow_id?: unknown } | null;
      const given = typeof start?.workflow_id === 'string' ? start.workflow_id.trim() : '';
      workflowId = given || null;
    } catch (error) {
      if (loop.alive)
        endBriefing({ kind: 'not_started', message: error instanceof Error ? error.message : '' });
      return;
    }
    const run: BriefingRun = { caseId: id, workflowId, before };
    briefing.current = run;
    for (let poll = 1; ; poll++) {
      if (!(await loop.wait(UPDATE_POLL_MS))) return;
      const outcome = await lookForBriefing(run, poll, loop);
      if (outcome === 'stopped') return;
      if (outcome) return endBriefing(outcome);
    }
  }, [caseId, client, patch, lookForBriefing, endBriefing]);

  const checkBriefingAgain = useCallback(async () => {
    const run = briefing.current;
    const { briefingOutcome, checkingBriefing, regenerating } = now.current;
    if (!run || run.caseId !== caseId || briefingOutcome?.kind !== 'timed_out') return;
    if (checkingBriefing || regenerating) return;
    loops.current.brief?.stop();
    const loop = new Loop();
    loops.current.brief = loop;
    patch({ checkingBriefing: true });
    // Read as the last poll of a run: it either finds the briefing, a failure, or none yet.
    const outcome = await lookForBriefing(run, UPDATE_MAX_POLLS, loop);
    if (outcome === 'stopped') return;
    endBriefing(
      outcome === null || outcome.kind === 'timed_out'
        ? { kind: 'timed_out', checkedAt: Date.now() }
        : outcome,
    );
  }, [caseId, patch, lookForBriefing, endBriefing]);

  const dismissBriefingOutcome = useCallback(() => {
    // A second look still under way has nothing left to report to.
    if (now.current.checkingBriefing) loops.current.brief?.stop();
    patch({ briefingOutcome: null, checkingBriefing: false });
  }, [patch]);

  const dismissStatus = useCallback(() => patch({ extractStatus: null }), [patch]);

  return useMemo(
    () => ({
      ...flow,
      busy: flow.extracting || flow.regenerating,
      startIntelligenceUpdate: () => void startIntelligenceUpdate(),
      regenerateBriefing: () => void regenerateBriefing(),
      checkBriefingAgain: () => void checkBriefingAgain(),
      dismissBriefingOutcome,
      dismissStatus,
    }),
    [
      flow,
      startIntelligenceUpdate,
      regenerateBriefing,
      checkBriefingAgain,
      dismissBriefingOutcome,
      dismissStatus,
    ],
  );
}
