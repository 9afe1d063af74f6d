// The user's own agent keys: the list, the create form and the one-time panel. The
// plaintext key lives only in `issued`, from the issue answer until "I stored it" or the
// page goes away; the list only ever holds its prefix. One operation runs at a time.
import { useCallback, useRef, useState } from 'react';
import { messageOf } from '../../lib/api';
import { useSectionRead, useVisit } from '../../lib/sectionRead';
import { copyText, type IssuedCredential, type McpCredential } from '../admin';
import { issuePersonalKey, revokePersonalKey } from './api';
import { keyLabelOf } from './model';
import { settingsQueries } from './queries';

export type CopiedThing = 'API key' | 'Codex setup';

export function usePersonalKeys() {
  const list = useSectionRead(settingsQueries.personalKeys(useVisit()));
  const { setData } = list;
  const [label, setLabel] = useState('');
  const [busy, setBusy] = useState(false);
  const [actionError, setActionError] = useState<string | null>(null);
  const [issued, setIssued] = useState<IssuedCredential | null>(null);
  const running = useRef(false);

  /** Runs one operation unless another one is running; its failure becomes the section's error. */
  const exclusive = useCallback(async (operation: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    setActionError(null);
    try {
      await operation();
    } catch (error) {
      setActionError(messageOf(error));
    } finally {
      running.current = false;
      setBusy(false);
    }
  }, []);

  // Without a list there is nothing to add the key to: creating waits for the page to be opened again.
  const create = () =>
    list.data &&
    exclusive(async () => {
      const answer = await issuePersonalKey(keyLabelOf(label));
      setIssued(answer);
      if (answer.credential) setData((keys) => (keys ? [...keys, answer.credential!] : keys));
      setLabel('');
    });

  const revoke = (id: McpCredential['id']) =>
    exclusive(async () => {
      const fields = await revokePersonalKey(id);
      setData((keys) => keys && keys.map((k) => (k.id === id ? { ...k, ...fields } : k)));
    });

  const copy = async (text: string, what: CopiedThing) => {
    if (!(await copyText(text))) setActionError(`Could not copy ${what}.`);
  };

  return {
    keys: list.data,
    label,
    setLabel,
    busy,
    error: actionError ?? list.error,
    issued,
    create,
    revoke,
    copy,
    closeIssued: () => setIssued(null),
  };
}
