// The question box: the draft lives in the chat store under its key, so it survives closing the
// panel and switching threads; Enter sends, Shift+Enter breaks the line, Escape stops an answer.
import { useId, useLayoutEffect, useRef, useState, type KeyboardEvent } from 'react';
import { IconSet } from '../../../components/icons';
import type { ResponseMode } from '../model';
import { PAGE_DRAFT } from '../scope';
import { useChatStore } from '../store';
import { SiloPicker } from './silos/SiloPicker';

export interface ChatComposerProps {
  onSend: (question: string, mode: ResponseMode) => void;
  onStop: () => void;
  compact?: boolean;
  draftKey?: string;
}

const MAX_INPUT_PX = 120;

const RESPONSE_MODES: readonly { mode: ResponseMode; label: string; tooltip: string }[] = [
  { mode: 'targeted', label: 'Targeted', tooltip: 'Direct answer with the key support.' },
  { mode: 'full', label: 'Full', tooltip: 'Broader analysis when depth matters.' },
];

/** One line high when empty, growing with its text up to 120 px, then scrolling. */
function fitHeight(input: HTMLTextAreaElement): void {
  input.style.height = 'auto';
  const wanted = input.scrollHeight;
  input.style.height = `${Math.min(wanted, MAX_INPUT_PX)}px`;
  input.style.overflowY = wanted > MAX_INPUT_PX ? 'auto' : 'hidden';
}

export function ChatComposer({ onSend, onStop, compact = false, draftKey = PAGE_DRAFT }: ChatComposerProps) {
  const draft = useChatStore((s) => s.drafts[draftKey] ?? '');
  const setDraft = useChatStore((s) => s.setDraft);
  const streaming = useChatStore((s) => s.isStreaming);
  const [mode, setMode] = useState<ResponseMode>('targeted');
  const input = useRef<HTMLTextAreaElement>(null);
  const modesLabel = useId();

  useLayoutEffect(() => {
    if (input.current) fitHeight(input.current);
  }, [draft]);

  const send = () => {
    // The store's draft, not the rendered one: a key may come before the edit has rendered.
    const { drafts, isStreaming } = useChatStore.getState();
    const question = (drafts[draftKey] ?? '').trim();
    if (!question || isStreaming) return;
    onSend(question, mode);
    setDraft(draftKey, '');
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === 'Enter' && !event.shiftKey && !event.nativeEvent.isComposing) {
      event.preventDefault();
      send();
    } else if (event.key === 'Escape' && streaming) {
      // Stops the answer; a second Escape reaches whatever surrounds the composer.
      event.preventDefault();
      event.stopPropagation();
      onStop();
    }
  };

  const ready = draft.trim() !== '';
  return (
    <div className="shrink-0 border-t border-kes-border-subtle bg-kes-surface px-3 pt-2 pb-3">
      <div className="mb-2 flex flex-wrap items-center gap-2">
        <span id={modesLabel} className="sr-only">
          Response mode
        </span>
        <div role="group" aria-labelledby={modesLabel} className="flex gap-1">
          {RESPONSE_MODES.map((option) => (
            <button
              key={option.mode}
              type="button"
              title={option.tooltip}
              aria-pressed={mode === option.mode}
              onClick={() => setMode(option.mode)}
              className="rounded-md border border-kes-border px-2 py-0.5 text-mono-xs font-medium text-kes-muted hover:bg-bg-hover aria-pressed:border-ink-900 aria-pressed:bg-ink-900 aria-pressed:text-ink-fill-foreground"
            >
              {option.label}
            </button>
          ))}
        </div>
        <SiloPicker compact={compact} />
      </div>
      <div className="flex items-end gap-2">
        <textarea
          ref={input}
          rows={1}
          value={draft}
          aria-label="Question for Ask Velbrook"
          dir="auto"
          placeholder={compact ? 'Ask about this case…' : 'Ask across cases…'}
          onChange={(event) => setDraft(draftKey, event.target.value)}
          onKeyDown={onKeyDown}
          className="min-h-[34px] flex-1 resize-none rounded-md border border-kes-border bg-bg px-3 py-1.5 text-ui leading-5 text-kes-ink placeholder:text-ink-500"
        />
        {streaming ? (
          <button
            type="button"
            onClick={onStop}
            className="inline-flex h-[34px] items-center gap-1.5 rounded-md border border-kes-border px-3 text-meta font-medium text-kes-ink hover:bg-bg-hover"
          >
            <IconSet.Square aria-hidden="true" className="h-3.5 w-3.5" />
            Stop
          </button>
        ) : (
          <button
            type="button"
            onClick={send}
            className={`inline-flex h-[34px] items-center gap-1.5 rounded-md border px-3 text-meta font-medium ${
              ready
                ? 'border-ink-900 bg-ink-900 text-ink-fill-foreground'
                : 'border-kes-border text-kes-muted hover:bg-bg-hover'
            }`}
          >
            <IconSet.ArrowUp aria-hidden="true" className="h-3.5 w-3.5" />
            Send
          </button>
        )}
      </div>
    </div>
  );
}
