// The two-step acquisition of a docket entry's document: the entry waits for the user's
// confirmation, then its request runs, one at a time per case. The notice it leaves is the
// page's own, moved on by the dockets the poller reads.
import { useQueryClient } from '@tanstack/react-query';
import { useReducer } from 'react';
import { messageOf } from '../../../lib/api';
import { useExclusiveMutation } from '../../../lib/exclusiveMutation';
import {
  acceptedNotice,
  acquireDocketEntry,
  docketKeys,
  failedNotice,
  type AcquisitionNotice,
  type DocketAnswer,
  type DocketEntry,
} from '../../docket';
import { docketPageReducer, initialDocketPage } from './docketState';

export interface DocketAcquisition {
  awaitingEntry: DocketEntry | null;
  acquiringEntryId: number | null;
  notice: AcquisitionNotice | null;
  request: (entry: DocketEntry | null | undefined) => void;
  confirm: () => void;
  cancel: () => void;
  dismissNotice: () => void;
  /** A docket the poller read: a working notice follows its entry. */
  follow: (answer: DocketAnswer) => void;
}

interface Acquiring {
  caseId: number;
  entry: DocketEntry;
}

const NO_CASE = 0;

export function useDocketAcquisition(
  caseId: number | null,
  refetchCase: (caseId: number) => void,
): DocketAcquisition {
  const client = useQueryClient();
  const [held, dispatch] = useReducer(docketPageReducer, caseId, initialDocketPage);
  if (held.caseId !== caseId) dispatch({ type: 'enter', caseId });

  const mutationKey = docketKeys.acquisition(caseId ?? NO_CASE);
  const acquisition = useExclusiveMutation({
    mutationKey,
    mutationFn: ({ caseId: id, entry }: Acquiring) => acquireDocketEntry(id, entry.id),
    networkMode: 'always',
    // The request counts as running until the docket has been read again.
    onSuccess: async (answer, { caseId: id, entry }) => {
      const notice = acceptedNotice(entry, answer);
      dispatch({ type: 'notice', caseId: id, notice });
      if (notice.documentId !== null) refetchCase(id);
      // Raises nothing: a failure of this read is ignored.
      await client.refetchQueries({ queryKey: docketKeys.record(id), exact: true });
    },
    onError: (error, { caseId: id, entry }) =>
      dispatch({ type: 'notice', caseId: id, notice: failedNotice(entry, messageOf(error)) }),
  });
  const running =
    acquisition.isPending && acquisition.variables?.caseId === caseId ? acquisition.variables : null;

  return {
    awaitingEntry: held.awaiting,
    acquiringEntryId: running?.entry.id ?? null,
    notice: held.notice,
    request: (entry) => {
      if (caseId === null || !entry || client.isMutating({ mutationKey }) > 0) return;
      dispatch({ type: 'request', caseId, entry });
    },
    confirm: () => {
      const entry = held.awaiting;
      if (caseId === null || !entry) return;
      if (acquisition.start({ caseId, entry })) dispatch({ type: 'confirmed', caseId, entry });
    },
    cancel: () => dispatch({ type: 'cancel', caseId }),
    dismissNotice: () => dispatch({ type: 'dismissNotice', caseId }),
    follow: ({ caseId: id, record }) => {
      if (record) dispatch({ type: 'follow', caseId: id, record });
    },
  };
}
