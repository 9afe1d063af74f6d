// The user's own agent keys: the list, the create form and the one-time panel. The
// plaintext key lives only in `issued`, from the issue answer until "I stored it" or the
// page goes away; the list only ever holds its prefix. One operation runs at a time.
import { useState } from 'react';
import { messageOf } from '../../lib/api';
import { useExclusiveMutation } from '../../lib/exclusiveMutation';
import { useSectionRead, useVisit } from '../../lib/sectionRead';
import { copyText, type IssuedCredential, type McpCredential } from '../admin';
import { issuePersonalKey, revokePersonalKey, settingsKeys, settingsQueries } from './api';
import { keyLabelOf } from './model';

export type CopiedThing = 'API key' | 'Codex setup';

export function usePersonalKeys() {
  const list = useSectionRead(settingsQueries.personalKeys(useVisit()));
  const { setData } = list;
  const [label, setLabel] = useState('');
  const [copyError, setCopyError] = useState<string | null>(null);
  const [issued, setIssued] = useState<IssuedCredential | null>(null);

  const mutationKey = settingsKeys.personalKeyWrites();
  const issue = useExclusiveMutation({
    mutationKey,
    mutationFn: (name: string) => issuePersonalKey(name),
    onSuccess: (answer) => {
      setIssued(answer);
      if (answer.credential) setData((keys) => (keys ? [...keys, answer.credential!] : keys));
      setLabel('');
    },
  });
  const revocation = useExclusiveMutation({
    mutationKey,
    mutationFn: (id: McpCredential['id']) => revokePersonalKey(id),
    onSuccess: (fields, id) =>
      setData((keys) => keys && keys.map((k) => (k.id === id ? { ...k, ...fields } : k))),
  });

  // Both share one key, so one runs at a time; the section then shows only the new one's failure.
  const exclusive = <T>(write: { start: (variables: T) => boolean }, variables: T) => {
    if (!write.start(variables)) return;
    setCopyError(null);
    for (const other of [issue, revocation]) if (other !== write) other.reset();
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
      if (list.data) exclusive(issue, keyLabelOf(label));
    },
    revoke: (id: McpCredential['id']) => exclusive(revocation, id),
    copy: async (text: string, what: CopiedThing) => {
      if (!(await copyText(text))) setCopyError(`Could not copy ${what}.`);
    },
    closeIssued: () => setIssued(null),
  };
}
