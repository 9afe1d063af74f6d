import { useMutation, useQueryClient } from '@tanstack/react-query';
import { useId, useState } from 'react';
import { rememberNoteAuthor, storedNoteAuthor } from '../../../../lib/noteAuthor';
import { toPositiveId } from '../../../../lib/ids';
import { useAccessRole } from '../../../auth';
import { caseKeys, createCaseNote, NOTE_TAGS, noteTagLabel, type NoteTag } from '../../../cases';
import type { ChatMessage } from '../../model';
import { buildPromotedNoteContent, isPromotableAnswer } from '../../promotion';

export interface PromoteToCaseFileProps {
  msg: ChatMessage;
  caseId: number | null | undefined;
}

type Phase = 'closed' | 'open';

const FIELD = 'rounded border border-hairline-input bg-kes-surface px-2 py-1 text-small text-kes-ink';

/** Writes a provable answer with its provenance into the case notes. */
export function PromoteToCaseFile({ msg, caseId }: PromoteToCaseFileProps) {
  const { readOnly } = useAccessRole();
  const queryClient = useQueryClient();
  const [phase, setPhase] = useState<Phase>('closed');
  const [author, setAuthor] = useState('');
  const [tag, setTag] = useState<NoteTag>('strategy');
  const errorId = useId();
  const target = toPositiveId(caseId);
  const promotion = useMutation({
    mutationFn: ({ caseId, by }: { caseId: number; by: string }) =>
      createCaseNote(caseId, {
        content: buildPromotedNoteContent(msg),
        tag,
        author: by,
        source_conversation_id: msg.sourceConversationId!,
        source_message_id: msg.sourceMessageId!,
      }),
    onSuccess: (_note, { caseId, by }) => {
      rememberNoteAuthor(by);
      void queryClient.invalidateQueries({ queryKey: caseKeys.detail(caseId) });
    },
  });
  if (readOnly || target === null || !isPromotableAnswer(msg, target)) return null;

  if (promotion.isSuccess)
    return (
      <p role="status" className="mt-1.5 text-mono-xs text-granted">
        {promotion.data.replayed
          ? 'Already promoted — Case Notes holds the existing record.'
          : 'Promoted to Case Notes with its provenance record.'}
      </p>
    );
  if (phase === 'closed')
    return (
      <button
        type="button"
        onClick={() => {
          setAuthor(storedNoteAuthor());
          promotion.reset();
          setPhase('open');
        }}
        className="mt-1.5 text-mono-xs font-medium text-kes-accent hover:underline"
      >
        Promote to case file
      </button>
    );

  const saving = promotion.isPending;
  const error = promotion.error
    ? (promotion.error instanceof Error && promotion.error.message) || 'Could not promote the answer'
    : null;
  const promote = () => {
    if (!saving) promotion.mutate({ caseId: target, by: author.trim() || 'Unknown' });
  };
  return (
    <div className="mt-1.5 flex flex-wrap items-center gap-1.5">
      <input
        aria-label="Promoting attorney name"
        placeholder="Your name"
        value={author}
        onChange={(event) => setAuthor(event.target.value)}
        aria-describedby={error ? errorId : undefined}
        className={`min-w-0 flex-1 ${FIELD}`}
      />
      <select
        aria-label="Note tag"
        value={tag}
        onChange={(event) => setTag(event.target.value as NoteTag)}
        className={FIELD}
      >
        {NOTE_TAGS.map((t) => (
          <option key={t} value={t}>
            {noteTagLabel(t)}
          </option>
        ))}
      </select>
      <button
        type="button"
        disabled={saving}
        onClick={promote}
        className="rounded-md bg-ink-900 px-2.5 py-1 text-small font-medium text-ink-fill-foreground disabled:opacity-50"
      >
        {saving ? 'Promoting…' : 'Promote'}
      </button>
      <button
        type="button"
        disabled={saving}
        onClick={() => setPhase('closed')}
        className="rounded-md border border-kes-border px-2.5 py-1 text-small text-kes-ink hover:bg-bg-hover disabled:opacity-50"
      >
        Cancel
      </button>
      {error && (
        <p id={errorId} role="alert" className="basis-full text-mono-xs text-denied">
          {error}
        </p>
      )}
    </div>
  );
}
