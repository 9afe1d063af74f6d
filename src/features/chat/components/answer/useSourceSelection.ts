import { useCallback, useState } from 'react';
import { citationKey, type EvidenceCitation } from '../../../documents';
import type { ChatMessage } from '../../model';

const hasCitations = (m: ChatMessage | undefined) =>
  m?.role === 'assistant' && (m.citations?.length ?? 0) > 0;

/**
 * Which answer the source index shows and which of its citations is focused: the answer
 * selected, else the latest with citations. Both reset when a message is added or removed.
 */
export function useSourceSelection(messages: readonly ChatMessage[]) {
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [focusedKey, setFocusedKey] = useState('');
  const [count, setCount] = useState(messages.length);
  if (count !== messages.length) {
    setCount(messages.length);
    setSelectedId(null);
    setFocusedKey('');
  }
  const selected = messages.find((m) => m.id === selectedId);
  const source = hasCitations(selected) ? selected! : messages.findLast(hasCitations);
  const select = useCallback((id: string) => setSelectedId(id), []);
  /** A chip of the answer was clicked: its answer shows, that citation focused. */
  const focus = useCallback((messageId: string, citation: EvidenceCitation) => {
    setSelectedId(messageId);
    setFocusedKey(citationKey(citation));
  }, []);
  return { source: source ?? null, focusedKey, select, focus };
}
