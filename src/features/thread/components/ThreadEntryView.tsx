import { memo } from 'react';
import { IconSet } from '../../../components/icons';
import { UserAvatar } from '../../../components/UserAvatar';
import {
  attachmentStatusText,
  isThreadMessage,
  type CaseThreadEntry,
  type CaseThreadEvent,
  type CaseThreadMessage,
  type ThreadAttachment,
} from '../model';
import { formatThreadTime } from '../model';

// Answers are drawn as text only: a field of the wrong type shows as empty, never as markup.
function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

function Time({ at }: { at: unknown }) {
  const shown = formatThreadTime(at);
  return shown ? (
    <time dateTime={text(at)} className="shrink-0 text-caption text-kes-muted">
      {shown}
    </time>
  ) : null;
}

function AttachmentChip({ attachment }: { attachment: ThreadAttachment }) {
  const filename = text(attachment.filename);
  return (
    <li
      title={text(attachment.error) || filename}
      className="max-w-full truncate rounded-full border border-kes-border-subtle bg-kes-surface px-2 py-0.5 text-caption text-kes-muted"
    >
      {filename} · {attachmentStatusText(attachment)}
    </li>
  );
}

function MessageView({ message }: { message: CaseThreadMessage }) {
  const author = message.author && typeof message.author === 'object' ? message.author : null;
  const attachments = Array.isArray(message.attachments)
    ? message.attachments.filter((a): a is ThreadAttachment => a !== null && typeof a === 'object')
    : [];
  return (
    <li
      data-unread={message.unread === true ? 'true' : undefined}
      className={`rounded-lg px-3 py-2 ${
        message.unread === true ? 'bg-kes-accent-soft' : 'bg-kes-surface-muted'
      }`}
    >
      <div className="flex items-center gap-2">
        <UserAvatar
          size="xs"
          name={text(author?.name)}
          email={text(author?.email)}
          color={text(author?.color)}
        />
        <span dir="auto" className="min-w-0 truncate text-small font-semibold text-kes-ink">
          {text(author?.name) || 'Unknown'}
        </span>
        <Time at={message.at} />
        {message.source === 'email' && <span className="text-caption text-kes-muted">via email</span>}
      </div>
      <p dir="auto" className="mt-1 text-ui break-words whitespace-pre-wrap text-kes-ink">
        {text(message.body)}
      </p>
      {attachments.length > 0 && (
        <ul aria-label="Attachments" className="mt-1.5 flex flex-wrap gap-1">
          {attachments.map((attachment, i) => (
            <AttachmentChip key={i} attachment={attachment} />
          ))}
        </ul>
      )}
    </li>
  );
}

function EventIcon({ eventType }: { eventType: unknown }) {
  const className = 'h-3.5 w-3.5 shrink-0';
  if (eventType === 'briefing_generated')
    return <IconSet.Sparkles aria-hidden="true" className={className} />;
  if (eventType === 'workflow_completed')
    return <IconSet.Workflow aria-hidden="true" className={className} />;
  return <IconSet.FileText aria-hidden="true" className={className} />;
}

function EventView({ event }: { event: CaseThreadEvent }) {
  return (
    <li className="flex items-center gap-2 px-3 py-1 text-small text-kes-muted">
      <EventIcon eventType={event.event_type} />
      <span className="min-w-0 flex-1 truncate">{text(event.label)}</span>
      <Time at={event.at} />
    </li>
  );
}

// An entry redraws only when it changes, not with every keystroke in the composer below the list.
export const ThreadEntryView = memo(function ThreadEntryView({ entry }: { entry: CaseThreadEntry }) {
  return isThreadMessage(entry) ? <MessageView message={entry} /> : <EventView event={entry} />;
});
