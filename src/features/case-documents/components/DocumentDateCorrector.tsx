import { useMutation, useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef, useState } from 'react';
import { apiErrorStatus, messageOf } from '../../../lib/api';
import { buttonClass, primaryButtonClass } from './styles';

export interface DocumentDateCorrectorProps {
  dialogId: string;
  documentId: number;
  currentDate: string | null | undefined;
  onSetDate: (id: number, date: string) => Promise<void>;
  onClose: () => void;
}

/** The inline dialog that sets or corrects a document's own date. */
export function DocumentDateCorrector({
  dialogId,
  documentId,
  currentDate,
  onSetDate,
  onClose,
}: DocumentDateCorrectorProps) {
  const [value, setValue] = useState(currentDate ?? '');
  const client = useQueryClient();
  const mutationKey = ['document-date', documentId] as const;
  const save = useMutation({ mutationKey, mutationFn: (date: string) => onSetDate(documentId, date) });
  const saving = save.isPending;
  const unavailable = apiErrorStatus(save.error) === 404;
  const error = save.error && !unavailable ? messageOf(save.error) || 'Could not save the date' : null;
  const input = useRef<HTMLInputElement>(null);
  const close = useRef<HTMLButtonElement>(null);
  useEffect(() => input.current?.focus(), []);
  useEffect(() => {
    if (unavailable) close.current?.focus();
  }, [unavailable]);

  return (
    <div
      id={dialogId}
      role="dialog"
      aria-label="Correct document date"
      onClick={(event) => event.stopPropagation()}
      onKeyDown={(event) => {
        if (event.key !== 'Escape') return;
        event.stopPropagation();
        onClose();
      }}
      className="mt-2 ml-7 flex flex-wrap items-end gap-2 rounded-md border border-kes-border bg-kes-surface p-2.5"
    >
      {unavailable ? (
        <>
          <p className="text-small text-kes-ink">
            Date correction isn’t available yet. The document was not changed.
          </p>
          <button ref={close} type="button" className={buttonClass} onClick={onClose}>
            Close
          </button>
        </>
      ) : (
        <form
          className="flex flex-wrap items-end gap-2"
          onSubmit={(event) => {
            event.preventDefault();
            // A second Enter before the first shows finds the save still running.
            if (value && client.isMutating({ mutationKey }) === 0) save.mutate(value);
          }}
        >
          <label className="flex flex-col gap-1 text-mono-xs text-kes-muted">
            Document date
            <input
              ref={input}
              type="date"
              value={value}
              onChange={(event) => setValue(event.target.value)}
              className="rounded border border-kes-border bg-kes-surface px-2 py-1 text-meta text-kes-ink"
            />
          </label>
          <button type="button" className={buttonClass} onClick={onClose}>
            Cancel
          </button>
          <button type="submit" className={primaryButtonClass} disabled={!value || saving}>
            {saving ? 'Saving…' : 'Save date'}
          </button>
          {error && (
            <p role="alert" title={error} className="w-full text-small text-denied">
              {error}
            </p>
          )}
        </form>
      )}
    </div>
  );
}
