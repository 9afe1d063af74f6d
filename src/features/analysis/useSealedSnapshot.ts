// The sealed snapshot panel's data: the current snapshot of the case, shown only when every
// snapshot the backend returned belongs to the case.
import type { RefreshSignal } from '../../lib/refreshSignal';
import { sealedSnapshotQueryOptions, snapshotFailure } from './api';
import type { SnapshotState } from './snapshot';
import { useCaseBoundQuery } from './useCaseBoundQuery';

export interface SealedSnapshotLoad {
  /** Null while the snapshots load. */
  state: SnapshotState | null;
  loadSealedSnapshot: (signal?: unknown) => Promise<boolean>;
}

export function useSealedSnapshot(
  caseId: unknown,
  refreshSignal: RefreshSignal | null | undefined,
): SealedSnapshotLoad {
  const { read, load } = useCaseBoundQuery(
    caseId,
    refreshSignal,
    sealedSnapshotQueryOptions,
    snapshotFailure,
  );
  return { state: read?.state ?? null, loadSealedSnapshot: load };
}
