// The colour that signs the user's work: shown from this visit's choice, else the record's.
import { useMutation, useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { messageOf } from '../../lib/api';
import { refreshMe, saveMyColor } from '../auth';

const COLOR_WRITE = ['settings', 'color-write'] as const;

export function useAccountColor(recordColor: string | null | undefined) {
  const client = useQueryClient();
  // undefined until a choice of this visit; null once cleared.
  const [chosen, setChosen] = useState<string | null | undefined>(undefined);
  const save = useMutation({
    mutationKey: COLOR_WRITE,
    mutationFn: (slug: string | null) => saveMyColor(slug),
    onSuccess: (_answer, slug) => {
      setChosen(slug);
      // Views that read the current user see the new colour once it is read back.
      refreshMe();
    },
  });
  const shown = chosen !== undefined ? chosen : (recordColor ?? null);

  return {
    shown,
    saving: save.isPending,
    error: save.error ? messageOf(save.error) : null,
    // Presses while a save runs are ignored, also before the swatches show it.
    press: (slug: string | null) => {
      if (client.isMutating({ mutationKey: COLOR_WRITE }) === 0) save.mutate(slug);
    },
  };
}
