// The verified-links panel's state and actions. Every action runs under a busy key of its own,
// so rows linked, declined or unlinked side by side each show their own progress.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { messageOf } from '../../lib/api';
import { toPositiveId } from '../../lib/ids';
import { declineDocketCandidate, getDocketReconcile, linkDocketEntry, unlinkDocketEntry } from './api';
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

export function useVerifiedLinks(
  caseId: number,
  autoLoad: boolean,
  onLinked: (answer?: unknown) => void,
): VerifiedLinks {
  const [candidates, setCandidates] = useState<DocketLinkCandidate[]>([]);
  const [loading, setLoading] = useState(autoLoad);
  const [requested, setRequested] = useState(autoLoad);
  const [error, setError] = useState<string | null>(null);
  const [linked, setLinkedState] = useState<ReadonlyMap<number, number>>(new Map());
  const [busy, setBusy] = useState<ReadonlySet<string>>(new Set());
  const [confirmOpen, setConfirmOpen] = useState(false);
  // Read by runs that link one row after another, between renders.
  const linkedNow = useRef(linked);
  const loads = useRef(0);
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

  /** Asks for the candidates; only the latest ask's answer lands. */
  const fetchList = useCallback(
    async (mine: number) => {
      try {
        const list = readCandidates(await getDocketReconcile(caseId));
        if (mine === loads.current) setCandidates(list);
      } catch (failure) {
        if (mine === loads.current) setError(messageOf(failure));
      } finally {
        if (mine === loads.current) setLoading(false);
      }
    },
    [caseId],
  );

  const load = useCallback(async () => {
    const mine = ++loads.current;
    setLoading(true);
    setRequested(true);
    setError(null);
    setCandidates([]);
    setLinked((map) => map.clear());
    await fetchList(mine);
  }, [fetchList, setLinked]);

  // The panel is mounted afresh for each case, so a first load finds everything empty already.
  useEffect(() => {
    if (autoLoad) void fetchList(++loads.current);
  }, [autoLoad, fetchList]);

  const showFresh = useCallback(
    async (force: boolean) => {
      const list = readCandidates(await getDocketReconcile(caseId, force));
      setCandidates(list);
      return list;
    },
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
        setCandidates((list) =>
          list.filter(
            (c) =>
              c.docket_entry_id !== linkedEntry &&
              !sameCandidate(c, candidate) &&
              !sameCandidate(c, linkedTo),
          ),
        );
        notify.current(answer);
        return;
      }
    },
    [caseId, setLinked, showFresh],
  );

  const run = useCallback(async (key: string, action: () => Promise<void>) => {
    setBusy((keys) => new Set(keys).add(key));
    setError(null);
    try {
      await action();
    } catch (failure) {
      setError(messageOf(failure));
    } finally {
      setBusy((keys) => {
        const next = new Set(keys);
        next.delete(key);
        return next;
      });
    }
  }, []);

  const linkEach = useCallback(
    async (list: readonly DocketLinkCandidate[]) => {
      for (const c of list) if (!linkedNow.current.has(c.docket_entry_id)) await link(c);
    },
    [link],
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
    linkRow: (candidate) => void run(rowKey(candidate.docket_entry_id), () => link(candidate)),
    linkGroup: (group) => void run(groupKey(group.document_id), () => linkEach(group.rows)),
    linkAll: () => {
      setConfirmOpen(false);
      void run(ALL_KEY, async () => linkEach(await showFresh(false)));
    },
    unlinkRow: (entryId) =>
      void run(rowKey(entryId), async () => {
        await unlinkDocketEntry(caseId, entryId);
        setLinked((map) => map.delete(entryId));
        notify.current();
      }),
    declineRow: (candidate) =>
      void run(declineKey(candidate.docket_entry_id), async () => {
        try {
          await declineDocketCandidate(caseId, candidate.docket_entry_id, candidate);
        } catch (failure) {
          if (!isStaleLinkError(failure)) throw failure;
          await load();
          return;
        }
        setCandidates((list) => list.filter((c) => !sameCandidate(c, candidate)));
      }),
  };
}
