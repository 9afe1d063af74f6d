// Sending a type correction: a mutation, one at a time per document, with its outcome told in a
// toast. What the type changes on screen (the case record's documents, a review list) is the
// caller's to refresh, through `onSuccess`.
import { useMutation, useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { showToast } from '../../../components/toast';
import {
  createViewerHttpClient,
  documentKeys,
  failureDetail,
  patchDocumentType,
  viewerFailure,
} from '../api';
import { correctionFailureText, correctionMessage } from '../classification';

export function useTypeCorrection(
  documentId: number,
  currentType: string,
  onSuccess: (type: string) => void,
) {
  const [client] = useState(createViewerHttpClient);
  const queryClient = useQueryClient();
  const mutationKey = documentKeys.typeCorrection(documentId);
  const correction = useMutation({
    mutationKey,
    mutationFn: (type: string) => patchDocumentType(client, documentId, type),
    networkMode: 'always',
    onSuccess: (result, type) => {
      showToast('success', 'Reclassified', { description: correctionMessage(type, result) });
      onSuccess(type);
    },
    onError: (error) => {
      const failure = viewerFailure(error);
      showToast('error', 'Could not reclassify', {
        description: correctionFailureText(failureDetail(failure), failure.message),
      });
    },
  });

  const apply = (type: string) => {
    // Read from the cache at once, so a second Enter in the same tick cannot send a second one.
    if (!type || type === currentType || queryClient.isMutating({ mutationKey }) > 0) return;
    correction.mutate(type);
  };

  return { busy: correction.isPending ? correction.variables : null, apply };
}
