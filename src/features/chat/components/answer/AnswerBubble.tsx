import type { ChatMessage } from '../../model';
import { answerScopeLabel, hasAnswerMeta } from '../../answerView';
import { PromoteToCaseFile } from '../proposals/PromoteToCaseFile';
import { AnswerNotes } from './AnswerNotes';
import { CitedMarkdown, type DocClickHandler } from './CitedMarkdown';

interface Props {
  msg: ChatMessage;
  caseId: number | null;
  width: string;
  isSource: boolean;
  onSelect: () => void;
  onChip: DocClickHandler;
}

function AnswerMeta({ msg }: { msg: ChatMessage }) {
  if (!hasAnswerMeta(msg)) return null;
  const scope = answerScopeLabel(msg);
  const silos = msg.silosUsed ?? [];
  return (
    <p className="mt-1.5 flex flex-wrap items-center gap-x-2 text-[11px] text-kes-muted">
      {scope && <span title={scope.title}>{scope.text}</span>}
      {silos.length > 0 && (
        <span title={`Intelligence silos consulted: ${silos.join(', ')}`}>{silos.join(' · ')}</span>
      )}
      {msg.model && <span className="font-mono">{msg.model}</span>}
    </p>
  );
}

/** One answer: its cited Markdown, the line of scope, silos and model, its notes and promotion. */
export function AnswerBubble({ msg, caseId, width, isSource, onSelect, onChip }: Props) {
  const cited = (msg.citations?.length ?? 0) > 0;
  return (
    <div className="flex justify-start">
      <div
        data-message-id={msg.id}
        data-source={isSource ? 'true' : undefined}
        onClick={cited ? onSelect : undefined}
        className={`${width} rounded-lg border bg-kes-surface px-3 py-2 ${isSource ? 'border-kes-accent ring-1 ring-kes-accent' : 'border-kes-border-subtle'}`}
      >
        <CitedMarkdown content={msg.content ?? ''} citations={msg.citations} onDocClick={onChip} />
        <AnswerMeta msg={msg} />
        {cited && (
          <button
            type="button"
            aria-pressed={isSource}
            onClick={(event) => {
              event.stopPropagation();
              onSelect();
            }}
            className="mt-1 text-[11px] text-kes-accent hover:underline"
          >
            {isSource ? 'Sources shown below' : 'Show sources'}
          </button>
        )}
        <AnswerNotes msg={msg} />
        <PromoteToCaseFile msg={msg} caseId={caseId} />
      </div>
    </div>
  );
}
