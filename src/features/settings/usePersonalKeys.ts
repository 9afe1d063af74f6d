// The user's own agent keys: the list, the create form and the one-time panel. The
// plaintext key lives only in `issued`, from the issue answer until "I stored it" or the
// page goes away; the list only ever holds its prefix. One operation runs at a time.
import { useMutation, useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { messageOf } from '../../lib/api';
import { useSectionRead, useVisit } from '../../lib/sectionRead';
import { copyText, type IssuedCredential, type McpCredential } from '../admin';
import { issuePersonalKey, revokePersonalKey, settingsKeys, settingsQueries } from './api';
import { keyLabelOf } from './model';

export type CopiedThing = 'API key' | 'Codex setup';

export function usePersonalKeys() {
  const client = useQueryClient();
  const list = useSectionRead(settingsQueries.personalKeys(useVisit()));
  const { setData } = list;
  const [label, setLabel] = useState('');
  const [copyError, setCopyError] = useState<string | null>(null);
  const [issued, setIssued] = useState<IssuedCredential | null>(null);

  const mutationKey = settingsKeys.personalKeyWrites();
  const issue = useMutation({
    mutationKey,
    mutationFn: (name: string) => issuePersonalKey(name),
    onSuccess: (answer) => {
      setIssued(answer);
      if (answer.credential) setData((keys) => (keys ? [...keys, answer.credential!] : keys));
      setLabel('');
    },
  });
  const revocation = useMutation({
    mutationKey,
    mutationFn: (id: McpCredential['id']) => revokePersonalKey(id),
    onSuccess: (fields, id) =>
      setData((keys) => keys && keys.map((k) => (k.id === id ? { ...k, ...fields } : k))),
  });

  /** Starts one operation unless one is running; the section then shows only its failure. */
  const exclusive = (start: () => void) => {
    if (client.isMutating({ mutationKey }) > 0) return;
    setCopyError(null);
    issue.reset();
    revocation.reset();
    start();
  };

  const failure = issue.error ?? revocation.error;
  return {
    keys: list.data,
    label,
    setLabel,
    busy: issue.isPending || revocation.isPending,
    error: copyError ?? (failure ? messageOf(failure) : list.error),
    issued,
    // Without a list there is nothing to add the key to: creating waits for the page to be opened again.
    create: () => {
      if (list.data) exclusive(() => issue.mutate(keyLabelOf(label)));
    },
    revoke: (id: McpCredential['id']) => exclusive(() => revocation.mutate(id)),
    copy: async (text: string, what: CopiedThing) => {
      if (!(await copyText(text))) setCopyError(`Could not copy ${what}.`);
    },
    closeIssued: () => setIssued(null),
  };
}
