import { useMutation } from '@tanstack/react-query';
import { useState, type ReactNode } from 'react';
import { IconSet } from '../../../../components/icons';
import { showToast } from '../../../../components/toast';
import { CASE_STATUSES, correctCaseField } from '../../../cases';

const CARD = 'rounded-md border border-kes-border-subtle bg-kes-surface-muted px-3 py-2 text-left';
const LABEL = 'text-micro font-medium tracking-wide text-kes-muted uppercase';

export interface AskFactCardProps {
  label: string;
  value: ReactNode;
  mono?: boolean;
  /** A ready-made question for the assistant; without one the card is plain. */
  question?: string;
  onAsk: (question: string) => void;
}

// A fact wraps rather than being cut: a card has no room to show the rest elsewhere.
function Value({ value, mono }: { value: ReactNode; mono?: boolean }) {
  return (
    <div data-fact-value="" className={`mt-0.5 text-ui break-words text-kes-ink ${mono ? 'font-mono' : ''}`}>
      {value}
    </div>
  );
}

export function AskFactCard({ label, value, mono, question, onAsk }: AskFactCardProps) {
  if (!question)
    return (
      <div className={CARD}>
        <div className={LABEL}>{label}</div>
        <Value value={value} mono={mono} />
      </div>
    );
  return (
    <button
      type="button"
      title={`Ask Kestrin: ${label.toLowerCase()}`}
      onClick={() => onAsk(question)}
      className={`${CARD} w-full hover:border-kes-border`}
    >
      {/* Named by what it does, then the fact it shows. */}
      <span className="sr-only">Ask Kestrin:</span> <div className={LABEL}>{label}</div>
      <Value value={value} mono={mono} />
    </button>
  );
}

export interface FactCardProps extends AskFactCardProps {
  caseId: number;
  /** The case field a correction changes. */
  field: string;
  /** The field's value as stored, where the editor starts. */
  raw: unknown;
  canEdit: boolean;
  onCorrected: () => void;
}

const CORNER_BUTTON = 'rounded p-1 text-kes-muted hover:bg-bg-hover hover:text-kes-ink';

/** A fact that writers can correct in place; the correction goes to the backend as it is typed. */
export function FactCard({ caseId, field, raw, canEdit, onCorrected, ...card }: FactCardProps) {
  const { label, value, mono, question, onAsk } = card;
  const [editing, setEditing] = useState(false);
  const [edited, setEdited] = useState('');
  const correction = useMutation({
    mutationFn: (value: string) =>
      correctCaseField(caseId, { field, value, source_note: 'header fact card edit' }),
    onSuccess: () => {
      showToast('success', `${label} updated`);
      setEditing(false);
      onCorrected();
    },
    // The editor stays open with what was typed.
    onError: (error) => {
      const message = error instanceof Error ? error.message : '';
      showToast('error', `Could not update ${label.toLowerCase()}: ${message}`);
    },
  });
  const saving = correction.isPending;

  const startEditing = () => {
    setEdited(typeof raw === 'string' ? raw : raw === null || raw === undefined ? '' : String(raw));
    setEditing(true);
  };
  const save = () => {
    const trimmed = edited.trim();
    if (trimmed && !saving) correction.mutate(trimmed);
  };

  if (editing) {
    const editor =
      field === 'case_status' ? (
        <select
          aria-label={label}
          value={edited}
          onChange={(event) => setEdited(event.target.value)}
          className="min-w-0 flex-1 rounded border border-hairline-input bg-kes-surface px-1.5 py-1 text-ui text-kes-ink"
        >
          <option value="">—</option>
          {CASE_STATUSES.map((status) => (
            <option key={status} value={status}>
              {status}
            </option>
          ))}
        </select>
      ) : (
        <input
          aria-label={label}
          // The editor replaces the value the user chose to change, so it takes the focus.
          autoFocus
          value={edited}
          onChange={(event) => setEdited(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') save();
            if (event.key === 'Escape') setEditing(false);
          }}
          className="min-w-0 flex-1 rounded border border-hairline-input bg-kes-surface px-1.5 py-1 text-ui text-kes-ink"
        />
      );
    return (
      <div className={CARD}>
        <div className={LABEL}>{label}</div>
        <div className="mt-1 flex items-center gap-1">
          {editor}
          <button
            type="button"
            aria-label={`Save ${label}`}
            onClick={() => save()}
            className="rounded bg-ink-900 px-2 py-1 text-small font-medium text-ink-fill-foreground"
          >
            {saving ? '…' : 'Save'}
          </button>
          <button
            type="button"
            aria-label={`Cancel ${label} edit`}
            onClick={() => setEditing(false)}
            className={CORNER_BUTTON}
          >
            ✕
          </button>
        </div>
      </div>
    );
  }

  return (
    <div className={`group relative ${CARD}`}>
      <div className={LABEL}>{label}</div>
      <Value value={value} mono={mono} />
      <div className="absolute top-1 right-1 flex gap-0.5 opacity-0 group-focus-within:opacity-100 group-hover:opacity-100">
        {question && (
          <button
            type="button"
            aria-label={`Ask Kestrin: ${label}`}
            title={`Ask Kestrin: ${label.toLowerCase()}`}
            onClick={() => onAsk(question)}
            className={CORNER_BUTTON}
          >
            <IconSet.MessageSquare aria-hidden="true" className="h-3 w-3" />
          </button>
        )}
        {canEdit && (
          <button
            type="button"
            aria-label={`Edit ${label}`}
            title={`Correct ${label.toLowerCase()}`}
            onClick={startEditing}
            className={CORNER_BUTTON}
          >
            <IconSet.Pencil aria-hidden="true" className="h-3 w-3" />
          </button>
        )}
      </div>
    </div>
  );
}
