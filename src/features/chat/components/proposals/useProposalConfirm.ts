import { useMutation, useQueryClient } from '@tanstack/react-query';
import { apiErrorStatus } from '../../../../lib/api';
import { toPositiveId } from '../../../../lib/ids';
import { caseKeys, correctCaseField } from '../../../cases';
import type { ChatMessage } from '../../model';
import { isCorrectableField, proposalCorrection } from '../../promotion';
import { useChatStore } from '../../store';

export const CORRECTION_UNAVAILABLE = 'Correction service not deployed yet.';
export const CORRECTION_FAILED = 'Correction failed. You can retry.';

export type ConfirmBlock = 'field' | 'no-case' | 'other-case' | null;

/**
 * Why the proposal cannot be confirmed here: a field outside the known corrections, or a panel
 * that is not on the case the proposal was made about. Null when it can.
 */
export function confirmBlock(msg: ChatMessage, caseId: unknown): ConfirmBlock {
  if (!isCorrectableField(msg.proposal?.field)) return 'field';
  const proposed = toPositiveId(msg.proposalCaseId);
  const here = toPositiveId(caseId);
  if (proposed === null || here === null) return 'no-case';
  return proposed === here ? null : 'other-case';
}

/** Confirms and dismisses one proposal; the case record reloads after a correction. */
export function useProposalConfirm({ msg, caseId }: { msg: ChatMessage; caseId: unknown }) {
  const queryClient = useQueryClient();
  const setProposalState = useChatStore((s) => s.setProposalState);
  const proposal = msg.proposal ?? {};
  const id = proposal.proposal_id;
  const block = confirmBlock(msg, caseId);
  // The proposal's own state in the store is its busy state: it outlives the card.
  const correction = useMutation({
    mutationFn: (target: number) => correctCaseField(target, proposalCorrection(proposal)),
    onMutate: () => setProposalState(id, 'confirming'),
    onSuccess: (_answer, target) => {
      setProposalState(id, 'confirmed');
      void queryClient.invalidateQueries({ queryKey: caseKeys.detail(target) });
    },
    onError: (failure) => {
      if (apiErrorStatus(failure) === 404) setProposalState(id, 'unavailable', CORRECTION_UNAVAILABLE);
      else setProposalState(id, 'error', (failure instanceof Error && failure.message) || CORRECTION_FAILED);
    },
  });

  const confirm = () => {
    const target = toPositiveId(msg.proposalCaseId);
    if (block !== null || target === null || msg.proposalState === 'confirming') return;
    correction.mutate(target);
  };
  const dismiss = () => setProposalState(id, 'dismissed');
  return { block, confirm, dismiss };
}
