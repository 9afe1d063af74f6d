// One provider's key input: a key typed here goes out once, trimmed, and the field is
// emptied after saving; nothing ever reads a stored key back into it.
import { useEffect, useRef, useState } from 'react';
import { messageOf } from '../../lib/api';
import { saveProviderKey } from './api';
import { SAVED_MS, type ProviderKeyStatus } from './model';

export function useProviderKeyRow(providerId: string, onStatus: (status: ProviderKeyStatus) => void) {
  const [input, setInput] = useState('');
  const [requesting, setRequesting] = useState(false);
  const [saved, setSaved] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const savedTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(savedTimer.current), []);

  const send = async (key: string | null) => {
    setRequesting(true);
    setError(null);
    try {
      const status = await saveProviderKey(providerId, key);
      if (key) {
        setInput('');
        setSaved(true);
        clearTimeout(savedTimer.current);
        savedTimer.current = setTimeout(() => setSaved(false), SAVED_MS);
      }
      onStatus(status);
    } catch (failure) {
      setError(messageOf(failure));
    } finally {
      setRequesting(false);
    }
  };

  const trimmed = input.trim();
  return {
    input,
    setInput,
    requesting,
    saved,
    error,
    canSave: !requesting && !saved && trimmed !== '',
    save: () => (requesting || saved || !trimmed ? undefined : send(trimmed)),
    remove: () => (requesting ? undefined : send(null)),
  };
}
