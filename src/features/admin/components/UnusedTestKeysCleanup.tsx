import { useState } from 'react';
import { showToast } from '../../../components/toast';
import { messageOf } from '../../../lib/api';
import { useExclusiveMutation } from '../../../lib/exclusiveMutation';
import { useSectionRead, useVisit } from '../../../lib/sectionRead';
import { adminQueries, revokeUnusedTestKeys } from '../api';
import { keysWord } from '../model';
import { Spinner, buttonClass, dangerButtonClass } from './AdminParts';

export function UnusedTestKeysCleanup({ onCleaned }: { onCleaned: () => void | Promise<void> }) {
  const preview = useSectionRead(adminQueries.unusedTestKeys(useVisit()));
  const [armed, setArmed] = useState(false);
  const cleanup = useExclusiveMutation({
    mutationKey: ['admin', 'test-key-cleanup'],
    mutationFn: () => revokeUnusedTestKeys(),
    onSuccess: async (revoked) => {
      showToast(
        'success',
        revoked === 0
          ? 'No leftover test keys to switch off.'
          : `Switched off ${revoked} leftover test ${keysWord(revoked)}.`,
      );
      await preview.reload();
      await onCleaned();
    },
    onError: (error) => showToast('error', `Could not clean up test keys: ${messageOf(error)}`),
  });
  const running = cleanup.isPending;

  const n = preview.data?.qualifying_count ?? 0;
  if (preview.error || !preview.data || n === 0) return null;
  const one = n === 1;

  const press = () => {
    if (running) return;
    if (!armed) {
      setArmed(true);
      return;
    }
    setArmed(false);
    cleanup.start();
  };

  return (
    <div
      data-testid="unused-test-key-cleanup"
      className="mt-4 rounded-lg border border-kes-border-subtle bg-bg-muted p-4"
    >
      <p className="text-ui text-ink-800">
        <strong>{n}</strong> of the keys above{one ? ' was' : ' were'} created automatically by a test run,
        not by a person, and {one ? 'has' : 'have'} never been used. You can switch{one ? ' it' : ' them'} off
        in one step.
      </p>
      <p className="mt-2 text-small text-ink-600">
        Only keys that are unused, unassigned to any firm, and named like test keys are included — keys you or
        a client are actually using are left alone. Switching a key off stops it working immediately but keeps
        its billing record, and it can be turned back on if it turns out to be needed.
      </p>
      <div className="mt-3 flex gap-2">
        <button
          type="button"
          disabled={running}
          onClick={press}
          className={armed ? dangerButtonClass : buttonClass}
        >
          {running && <Spinner />}
          {running
            ? 'Switching off…'
            : armed
              ? `Confirm — switch off ${n} unused test ${keysWord(n)}`
              : `Clean up ${n} unused test ${keysWord(n)}`}
        </button>
        {armed && !running && (
          <button type="button" onClick={() => setArmed(false)} className={buttonClass}>
            Cancel
          </button>
        )}
      </div>
    </div>
  );
}
