// The colour that signs the user's work: shown from this visit's choice, else the record's.
import { useRef, useState } from 'react';
import { messageOf } from '../../lib/api';
import { refreshMe, saveMyColor } from '../auth';

export function useAccountColor(recordColor: string | null | undefined) {
  // undefined until a choice of this visit; null once cleared.
  const [chosen, setChosen] = useState<string | null | undefined>(undefined);
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const busy = useRef(false);
  const shown = chosen !== undefined ? chosen : (recordColor ?? null);

  const press = async (slug: string | null) => {
    if (busy.current) return;
    busy.current = true;
    setSaving(true);
    setError(null);
    try {
      await saveMyColor(slug);
      setChosen(slug);
      // Views that read the current user see the new colour once it is read back.
      refreshMe();
    } catch (failure) {
      setError(messageOf(failure));
    } finally {
      busy.current = false;
      setSaving(false);
    }
  };

  return { shown, saving, error, press };
}
