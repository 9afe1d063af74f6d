// One provider's key input: a key typed here goes out once, trimmed, and the field is
// emptied after saving; nothing ever reads a stored key back into it.
import { useMutation, useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef, useState } from 'react';
import { messageOf } from '../../lib/api';
import { saveProviderKey, settingsKeys } from './api';
import { SAVED_MS, type ProviderKeyStatus } from './model';

export interface ProviderKeyRowOptions {
  providerId: string;
  /** Takes every answer: it describes all providers after the change. */
  onStatus: (status: ProviderKeyStatus) => void;
}

export function useProviderKeyRow({ providerId, onStatus }: ProviderKeyRowOptions) {
  const client = useQueryClient();
  const [input, setInput] = useState('');
  const [saved, setSaved] = useState(false);
  const savedTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(savedTimer.current), []);

  const mutationKey = settingsKeys.providerKeyWrite(providerId);
  const write = useMutation({
    mutationKey,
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
  // Read from the cache, so a second press before the row shows its busy state sends nothing.
  const requestRunning = () => client.isMutating({ mutationKey }) > 0;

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
      if (!requestRunning() && !saved && trimmed) write.mutate(trimmed);
    },
    remove: () => {
      if (!requestRunning()) write.mutate(null);
    },
  };
}
