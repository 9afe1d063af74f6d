// A key section's list, issue form and one-time panel. The plaintext key lives only in this
// state, from the issue answer until the panel is closed or the section goes away.
import { hashKey, type QueryKey } from '@tanstack/react-query';
import { useCallback, useId, useLayoutEffect, useRef, useState } from 'react';
import { showToast } from '../../components/toast';
import { messageOf } from '../../lib/api';
import { useExclusiveMutation } from '../../lib/exclusiveMutation';
import { useSectionRead, useVisit, type SectionReadOptions } from '../../lib/sectionRead';
import { type IssuedCredential, type McpCredential } from './model';

export interface KeySectionSetup<K extends QueryKey> {
  /** The list's read for this showing, disabled with nobody to read for; a new key drops the list shown. */
  list: (visit: number) => SectionReadOptions<McpCredential[], K>;
  issue: (label: string) => Promise<IssuedCredential>;
  issuedText: (label: string) => string;
  failedText: string;
}

export function useKeySection<K extends QueryKey>({
  list: read,
  issue,
  issuedText,
  failedText,
}: KeySectionSetup<K>) {
  const options = read(useVisit());
  const list = useSectionRead(options);
  // Its key says whose list it is.
  const owner = hashKey(options.queryKey);
  const { setData } = list;
  const [label, setLabel] = useState('');
  const [issued, setIssued] = useState<IssuedCredential | null>(null);
  const currentOwner = useRef(owner);
  useLayoutEffect(() => {
    currentOwner.current = owner;
  });

  const section = useId();
  const issuing = useExclusiveMutation({
    mutationKey: ['admin', 'issue-key', section],
    mutationFn: ({ name }: { name: string; forOwner: string }) => issue(name),
    onSuccess: (answer, { name, forOwner }) => {
      setIssued(answer);
      setLabel('');
      // A list that now belongs to someone else does not get this key.
      if (answer?.credential && currentOwner.current === forOwner)
        setData((keys) => (keys ? [...keys, answer.credential!] : keys));
      showToast('success', issuedText(name));
    },
    onError: (error) => showToast('error', `${failedText}: ${messageOf(error)}`),
  });

  const submit = () => {
    const name = label.trim();
    if (options.enabled !== false && name) issuing.start({ name, forOwner: owner });
  };

  const onRevoked = useCallback(
    (id: McpCredential['id'], fields: Partial<McpCredential>) =>
      setData((keys) => keys && keys.map((k) => (k.id === id ? { ...k, ...fields } : k))),
    [setData],
  );
  const onDeleted = useCallback(
    (id: McpCredential['id']) => setData((keys) => keys && keys.filter((k) => k.id !== id)),
    [setData],
  );

  return {
    list,
    label,
    setLabel,
    issuing: issuing.isPending,
    submit,
    issued,
    closeIssued: () => setIssued(null),
    onRevoked,
    onDeleted,
  };
}
