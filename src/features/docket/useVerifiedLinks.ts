// The verified-links panel's state and actions. The candidates are the case's reconcile answer
// as the page's cache holds it (each load, and each reload a stale link asks for, lands there),
// less what was linked or declined here since the panel's last load. Every action runs under a
// busy key of its own, so rows linked, declined or unlinked side by side show their own progress.
import { useMutation, useMutationState, useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { messageOf } from '../../lib/api';
import { toPositiveId } from '../../lib/ids';
import {
  declineDocketCandidate,
  docketKeys,
  docketReconcileQueryOptions,
  getDocketReconcile,
  linkDocketEntry,
  unlinkDocketEntry,
} from './api';
import {
  isStaleLinkError,
  readCandidates,
  sameCandidate,
  sameLinkTarget,
  type CandidateGroup,
  type DocketLinkCandidate,
} from './links';

export const ALL_KEY = 'all';
export const groupKey = (documentId: number) => `group-${documentId}`;
export const declineKey = (entryId: number) => `decline-${entryId}`;
export const rowKey = (entryId: number) => String(entryId);

export interface VerifiedLinks {
  candidates: DocketLinkCandidate[];
  loading: boolean;
  requested: boolean;
  error: string | null;
  /** Docket entry id → the document linked here. */
  linked: ReadonlyMap<number, number>;
  busy: ReadonlySet<string>;
  confirmOpen: boolean;
  load: () => void;
  linkRow: (candidate: DocketLinkCandidate) => void;
  linkGroup: (group: CandidateGroup) => void;
  setConfirmOpen: (open: boolean) => void;
  linkAll: () => void;
  unlinkRow: (entryId: number) => void;
  declineRow: (candidate: DocketLinkCandidate) => void;
}

/** One action of the panel: its busy key, and the work it does. */
interface LinkAction {
  key: string;
  work: () => Promise<void>;
}

/** Tells a candidate that was linked or declined here since the last load. */
type Gone = (candidate: DocketLinkCandidate) => boolean;

const actionsKey = (caseId: number) => ['docket-link-actions', ...docketKeys.reconcile(caseId)] as const;

export function useVerifiedLinks(
  caseId: number,
  autoLoad: boolean,
  onLinked: (answer?: unknown) => void,
): VerifiedLinks {
  const client = useQueryClient();
  // Never read by itself: the panel's loads fill it, through the 60 s cache.
  const { data: answered } = useQuery({
    ...docketReconcileQueryOptions(caseId),
    enabled: false,
    select: readCandidates,
  });
  const [requested, setRequested] = useState(autoLoad);
  const [loadsOut, setLoadsOut] = useState(0);
  const [gone, setGone] = useState<readonly Gone[]>([]);
  const [error, setError] = useState<string | null>(null);
  const [linked, setLinkedState] = useState<ReadonlyMap<number, number>>(new Map());
  const [confirmOpen, setConfirmOpen] = useState(false);
  // Read by runs that link one row after another, between renders.
  const linkedNow = useRef(linked);
  const notify = useRef(onLinked);
  useLayoutEffect(() => {
    notify.current = onLinked;
  });

  const setLinked = useCallback((change: (map: Map<number, number>) => void) => {
    const next = new Map(linkedNow.current);
    change(next);
    linkedNow.current = next;
    setLinkedState(next);
  }, []);

  /** Asks for the candidates (the cache may answer); the answer shows once it is the cache's. */
  const fetchList = useCallback(async () => {
    setLoadsOut((n) => n + 1);
    try {
      await getDocketReconcile(caseId);
    } catch (failure) {
      setError(messageOf(failure));
    } finally {
      setLoadsOut((n) => n - 1);
    }
  }, [caseId]);

  const load = useCallback(async () => {
    setRequested(true);
    setError(null);
    setGone([]);
    setLinked((map) => map.clear());
    await fetchList();
  }, [fetchList, setLinked]);

  // The panel is mounted afresh for each case, so a first load finds everything empty already;
  // it shows as loading until the case's answer is in the cache.
  useEffect(() => {
    if (autoLoad) getDocketReconcile(caseId).catch((failure: unknown) => setError(messageOf(failure)));
  }, [autoLoad, caseId]);

  /** The fresh list, shown as it is; `force` asks the backend even within the 60 s. */
  const showFresh = useCallback(
    async (force: boolean) => readCandidates(await getDocketReconcile(caseId, force)),
    [caseId],
  );

  /** Links one candidate; a stale one is tried once more against its reloaded twin. */
  const link = useCallback(
    async (candidate: DocketLinkCandidate) => {
      let target = candidate;
      for (let attempt = 1; ; attempt++) {
        let answer: unknown;
        try {
          answer = await linkDocketEntry(caseId, target.docket_entry_id, target.document_id, target);
        } catch (failure) {
          if (attempt > 1 || !isStaleLinkError(failure)) throw failure;
          const twin = (await showFresh(true)).find((fresh) => sameLinkTarget(fresh, target));
          if (!twin) throw failure;
          target = twin;
          continue;
        }
        const reported = toPositiveId((answer as { docket_entry_id?: unknown } | null)?.docket_entry_id);
        const linkedEntry = reported ?? target.docket_entry_id;
        const linkedTo = target;
        setLinked((map) => {
          map.set(candidate.docket_entry_id, candidate.document_id);
          map.set(linkedTo.docket_entry_id, linkedTo.document_id);
          map.set(linkedEntry, linkedTo.document_id);
        });
        setGone((all) => [
          ...all,
          (c) =>
            c.docket_entry_id === linkedEntry || sameCandidate(c, candidate) || sameCandidate(c, linkedTo),
        ]);
        notify.current(answer);
        return;
      }
    },
    [caseId, setLinked, showFresh],
  );

  const mutationKey = actionsKey(caseId);
  const { mutate } = useMutation({
    mutationKey,
    mutationFn: ({ work }: LinkAction) => work(),
    onError: (failure) => setError(messageOf(failure)),
  });
  const pending = useMutationState({
    filters: { mutationKey, status: 'pending' },
    select: (mutation) => (mutation.state.variables as LinkAction).key,
  });
  const busy = useMemo(() => new Set(pending), [pending]);
  const run = (key: string, work: () => Promise<void>) => {
    // A second click before the first one shows finds the action still running.
    const running = client
      .getMutationCache()
      .findAll({ mutationKey, status: 'pending' })
      .some((mutation) => (mutation.state.variables as LinkAction).key === key);
    if (running) return;
    setError(null);
    mutate({ key, work });
  };

  const linkEach = async (list: readonly DocketLinkCandidate[]) => {
    for (const c of list) if (!linkedNow.current.has(c.docket_entry_id)) await link(c);
  };

  const loading = loadsOut > 0 || (requested && answered === undefined && error === null);
  const candidates = useMemo(
    () => (loading || !requested ? [] : (answered ?? []).filter((c) => !gone.some((g) => g(c)))),
    [loading, requested, answered, gone],
  );

  return {
    candidates,
    loading,
    requested,
    error,
    linked,
    busy,
    confirmOpen,
    setConfirmOpen,
    load: () => void load(),
    linkRow: (candidate) => run(rowKey(candidate.docket_entry_id), () => link(candidate)),
    linkGroup: (group) => run(groupKey(group.document_id), () => linkEach(group.rows)),
    linkAll: () => {
      setConfirmOpen(false);
      run(ALL_KEY, async () => linkEach(await showFresh(false)));
    },
    unlinkRow: (entryId) =>
      run(rowKey(entryId), async () => {
        await unlinkDocketEntry(caseId, entryId);
        setLinked((map) => map.delete(entryId));
        notify.current();
      }),
    declineRow: (candidate) =>
      run(declineKey(candidate.docket_entry_id), async () => {
        try {
          await declineDocketCandidate(caseId, candidate.docket_entry_id, candidate);
        } catch (failure) {
          if (!isStaleLinkError(failure)) throw failure;
          await load();
          return;
        }
        setGone((all) => [...all, (c) => sameCandidate(c, candidate)]);
      }),
  };
}
