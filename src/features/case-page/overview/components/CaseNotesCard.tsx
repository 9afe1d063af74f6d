import { useMutation } from '@tanstack/react-query';
import { useState } from 'react';
import { useAccessRole } from '../../../auth';
import {
  NOTE_TAGS,
  createCaseNote,
  noteTagLabel,
  type CaseNote,
  type NewCaseNote,
  type NoteTag,
} from '../../../cases';
import { rememberNoteAuthor, storedNoteAuthor } from '../../../../lib/noteAuthor';
import { Card } from '../../components/Card';
import { CaseNoteItem } from './CaseNoteItem';

export interface CaseNotesCardProps {
  caseId: number;
  notes: CaseNote[] | null | undefined;
  onCreated: () => void;
}

const FIELD = 'rounded border border-hairline-input bg-kes-surface px-2 py-1 text-small text-kes-ink';

/** The case's notes, promoted answers among them; writers add new ones here. */
export function CaseNotesCard({ caseId, notes, onCreated }: CaseNotesCardProps) {
  const { readOnly } = useAccessRole();
  const [text, setText] = useState('');
  const [tag, setTag] = useState<NoteTag | ''>('');
  const [author, setAuthor] = useState(storedNoteAuthor);
  const creation = useMutation({
    mutationFn: (note: NewCaseNote) => createCaseNote(caseId, note),
    onSuccess: (_created, { author: by }) => {
      rememberNoteAuthor(by);
      setText('');
      setTag('');
      onCreated();
    },
  });
  const saving = creation.isPending;
  const error = creation.error ? creation.error.message || 'Could not save note' : null;
  const list = Array.isArray(notes) ? notes.filter((n) => n !== null && typeof n === 'object') : [];

  const add = () => {
    const content = text.trim();
    if (!content || saving) return;
    creation.mutate({ content, tag: tag || null, author: author.trim() || 'Unknown' });
  };

  return (
    <Card title="Notes">
      {list.length === 0 ? (
        <p className="text-small text-kes-muted">No notes yet</p>
      ) : (
        <ul aria-label="Case notes" className="flex flex-col gap-2">
          {list.map((note, i) => (
            <CaseNoteItem key={String(note.id ?? `at-${i}`)} note={note} />
          ))}
        </ul>
      )}
      {!readOnly && (
        <div className="mt-3 flex flex-col gap-1.5">
          <textarea
            aria-label="Add a note"
            dir="auto"
            placeholder="Add a note…"
            value={text}
            onChange={(event) => setText(event.target.value)}
            rows={3}
            className={`w-full resize-y ${FIELD} text-ui`}
          />
          <div className="flex flex-wrap items-center gap-1.5">
            <select
              aria-label="Note tag"
              value={tag}
              onChange={(event) => setTag(event.target.value as NoteTag | '')}
              className={FIELD}
            >
              <option value="">No tag</option>
              {NOTE_TAGS.map((t) => (
                <option key={t} value={t}>
                  {noteTagLabel(t)}
                </option>
              ))}
            </select>
            <input
              aria-label="Note author"
              dir="auto"
              placeholder="Your name"
              value={author}
              onChange={(event) => setAuthor(event.target.value)}
              className={`min-w-0 flex-1 ${FIELD}`}
            />
            <button
              type="button"
              onClick={add}
              disabled={saving || !text.trim()}
              className="rounded-md bg-ink-900 px-3 py-1 text-small font-medium text-ink-fill-foreground disabled:opacity-50"
            >
              {saving ? 'Saving…' : 'Add'}
            </button>
          </div>
          {error && (
            <p role="alert" className="text-small text-denied">
              {error}
            </p>
          )}
        </div>
      )}
    </Card>
  );
}
