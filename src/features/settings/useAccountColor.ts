// The colour that signs the user's work: shown from this visit's choice, else the record's.
import { useState } from 'react';
import { messageOf } from '../../lib/api';
import { useExclusiveMutation } from '../../lib/exclusiveMutation';
import { refreshMe, saveMyColor } from '../auth';

export function useAccountColor(recordColor: string | null | undefined) {
  // undefined until a choice of this visit; null once cleared.
  const [chosen, setChosen] = useState<string | null | undefined>(undefined);
  const save = useExclusiveMutation({
    mutationKey: ['settings', 'color-write'],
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
      save.start(slug);
    },
  };
}
