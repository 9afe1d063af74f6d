import { lazy, Suspense, useState } from 'react';
import { UserAvatar } from '../../../../components/UserAvatar';
import { formatDateOnly } from '../../../../lib/format';
import { hasPromotionSource, noteTagLabel, type CaseNote } from '../../../cases';
import { promotedNoteTitle, splitPromotedNote } from '../notes';

// The Markdown renderer loads when a promoted note is first opened, not with the case page.
const MarkdownView = lazy(() =>
  import('../../../../components/MarkdownView').then((m) => ({ default: m.MarkdownView })),
);

const TAG_COLORS: Readonly<Record<string, string>> = {
  strategy: 'bg-accent-soft text-kes-accent',
  coverage: 'bg-accent-faint text-accent-hover',
  discovery: 'bg-granted/10 text-granted',
  settlement: 'bg-partial/10 text-partial',
  alert: 'bg-denied-soft text-denied',
};

function TagChip({ tag }: { tag: unknown }) {
  if (typeof tag !== 'string' || tag === '') return null;
  return (
    <span
      className={`rounded-full px-2 py-0.5 text-micro font-medium ${TAG_COLORS[tag] ?? 'bg-bg-muted text-kes-muted'}`}
    >
      {noteTagLabel(tag)}
    </span>
  );
}

function AuthorLine({ note }: { note: CaseNote }) {
  const author = typeof note.author === 'string' && note.author ? note.author : 'Anonymous';
  const created = typeof note.created_at === 'string' ? note.created_at.split('T')[0] : null;
  return (
    <span className="inline-flex items-center gap-1.5 text-caption text-kes-muted">
      {note.author_color && <UserAvatar size="xs" name={author} color={note.author_color} />}
      <span>
        <bdi>{author}</bdi> · {formatDateOnly(created)}
      </span>
    </span>
  );
}

function PromotedNote({ note }: { note: CaseNote }) {
  const [open, setOpen] = useState(false);
  const { body, disclosure } = splitPromotedNote(note.content);
  return (
    <>
      <div className="flex flex-wrap items-center gap-1.5">
        <span className="rounded-full bg-ink-900 px-2 py-0.5 text-micro font-medium text-ink-fill-foreground">
          Promoted from Ask Velbrook
        </span>
        <TagChip tag={note.tag} />
      </div>
      <p dir="auto" className="mt-1 truncate text-ui font-medium text-kes-ink">
        {promotedNoteTitle(body)}
      </p>
      <div className="mt-1 flex items-center justify-between gap-2">
        <AuthorLine note={note} />
        <button
          type="button"
          aria-expanded={open}
          onClick={() => setOpen((o) => !o)}
          className="text-caption font-medium text-kes-accent hover:underline"
        >
          {open ? 'Hide note' : 'Open note'}
        </button>
      </div>
      {open && (
        <div dir="auto" className="mt-2">
          <Suspense fallback={<p className="text-small text-kes-muted">Opening note…</p>}>
            <MarkdownView>{body}</MarkdownView>
          </Suspense>
          {disclosure !== null && (
            <details className="mt-2 text-small">
              <summary className="cursor-pointer text-kes-muted">Promotion scope</summary>
              <pre className="mt-1 whitespace-pre-wrap font-mono text-caption text-kes-muted">
                {disclosure}
              </pre>
            </details>
          )}
        </div>
      )}
    </>
  );
}

export function CaseNoteItem({ note }: { note: CaseNote }) {
  return (
    <li className="rounded-md border border-kes-border-subtle px-3 py-2">
      {hasPromotionSource(note) ? (
        <PromotedNote note={note} />
      ) : (
        <>
          <p dir="auto" className="text-ui whitespace-pre-wrap text-kes-ink">
            {typeof note.content === 'string' ? note.content : ''}
          </p>
          <div className="mt-1 flex flex-wrap items-center gap-2">
            <AuthorLine note={note} />
            <TagChip tag={note.tag} />
          </div>
        </>
      )}
    </li>
  );
}
