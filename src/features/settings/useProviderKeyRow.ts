// One provider's key input: a key typed here goes out once, trimmed, and the field is
// emptied after saving; nothing ever reads a stored key back into it.
import { useEffect, useRef, useState } from 'react';
import { messageOf } from '../../lib/api';
import { useExclusiveMutation } from '../../lib/exclusiveMutation';
import { saveProviderKey, settingsKeys } from './api';
import { SAVED_MS, type ProviderKeyStatus } from './model';

export interface ProviderKeyRowOptions {
  providerId: string;
  /** Takes every answer: it describes all providers after the change. */
  onStatus: (status: ProviderKeyStatus) => void;
}

export function useProviderKeyRow({ providerId, onStatus }: ProviderKeyRowOptions) {
  const [input, setInput] = useState('');
  const [saved, setSaved] = useState(false);
  const savedTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(savedTimer.current), []);

  const write = useExclusiveMutation({
    mutationKey: settingsKeys.providerKeyWrite(providerId),
    mutationFn: (key: string | null) => saveProviderKey(providerId, key),
    onSuccess: (status, key) => {
      if (key) {
        setInput('');
        setSaved(true);
        clearTimeout(savedTimer.current);
        savedTimer.current = setTimeout(() => setSaved(false), SAVED_MS);
      }
      onStatus(status);
    },
  });
  const trimmed = input.trim();
  const requesting = write.isPending;
  return {
    input,
    setInput,
    requesting,
    saved,
    error: write.error ? messageOf(write.error) : null,
    canSave: !requesting && !saved && trimmed !== '',
    save: () => {
      if (!saved && trimmed) write.start(trimmed);
    },
    remove: () => {
      write.start(null);
    },
  };
}
