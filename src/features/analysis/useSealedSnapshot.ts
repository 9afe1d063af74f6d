// The sealed snapshot panel's data: the current snapshot of the case, shown only when every
// snapshot the backend returned belongs to the case.
import { useMemo } from 'react';
import type { RefreshSignal } from '../../lib/refreshSignal';
import { getLaborLawSnapshots } from './api';
import { judgeSnapshots, type SnapshotState } from './snapshot';
import { useCaseBoundLoad, type CaseBoundReader } from './useCaseBoundLoad';

async function readSnapshots(caseId: number, signal: AbortSignal | undefined) {
  const state = judgeSnapshots(await getLaborLawSnapshots(caseId, signal), caseId);
  // A runtime that is not provisioned is an answer too: the signal counts as handled.
  return { state, ok: state.kind !== 'failed' };
}

const READER: CaseBoundReader<SnapshotState> = {
  read: readSnapshots,
  failed: () => ({ kind: 'failed' }),
};

export interface SealedSnapshotLoad {
  /** Null while the snapshots load. */
  state: SnapshotState | null;
  loadSealedSnapshot: (signal?: unknown) => Promise<boolean>;
}

export function useSealedSnapshot(
  caseId: unknown,
  refreshSignal: RefreshSignal | null | undefined,
): SealedSnapshotLoad {
  const { state, load } = useCaseBoundLoad(caseId, refreshSignal, READER);
  return useMemo(() => ({ state, loadSealedSnapshot: load }), [state, load]);
}
