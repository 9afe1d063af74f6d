// Sending a type correction: one at a time, with its outcome told in a toast.
import { useRef, useState } from 'react';
import { showToast } from '../../../components/toast';
import { createViewerHttpClient, failureDetail, patchDocumentType, viewerFailure } from '../api';
import { correctionFailureText, correctionMessage } from '../classification';

export function useTypeCorrection(
  documentId: number,
  currentType: string,
  onSuccess: (type: string) => void,
) {
  const [client] = useState(createViewerHttpClient);
  const [busy, setBusy] = useState<string | null>(null);
  // Read synchronously, so a second Enter in the same tick cannot start a second request.
  const inFlight = useRef(false);

  const apply = async (type: string) => {
    if (!type || type === currentType || inFlight.current) return;
    inFlight.current = true;
    setBusy(type);
    try {
      const result = await patchDocumentType(client, documentId, type);
      showToast('success', 'Reclassified', { description: correctionMessage(type, result) });
      onSuccess(type);
    } catch (error) {
      const failure = viewerFailure(error);
      showToast('error', 'Could not reclassify', {
        description: correctionFailureText(failureDetail(failure), failure.message),
      });
    } finally {
      inFlight.current = false;
      setBusy(null);
    }
  };

  return { busy, apply };
}
