import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useCase } from '../../../cases';
import type { EvidenceCitation } from '../../../documents';
import { filterFollowUps } from '../../answerView';
import type { ScopeMode, Silo } from '../../model';
import { useChatStore } from '../../store';
import { CorrectionProposalCard } from '../proposals/CorrectionProposalCard';
import { SiloInspector } from '../silos/SiloInspector';
import { SiloScopeBar } from '../silos/SiloScopeBar';
import { AnswerBubble } from './AnswerBubble';
import { EmptyThread } from './EmptyThread';
import { SourceIndexPanel } from './SourceIndexPanel';
import { StreamingBubble } from './StreamingBubble';
import { useFollowBottom } from './useFollowBottom';
import { useStreamEndFrame } from './useStreamEndFrame';
import { useSourceSelection } from './useSourceSelection';
import { useStreamingTextPerFrame } from './useStreamingTextPerFrame';

export interface ChatMessageListProps {
  onFollowUp: (question: string) => void;
  onDocClick: (docId: number, citation: EvidenceCitation) => void;
  compact?: boolean;
  caseId?: number | null;
  /** The documents pinned for the next question, which the scope bar counts. */
  documentIds?: readonly number[];
}

/** What the thread asks about, as its panel keeps it per surface. */
function useThreadScope(caseId: number | null, documentIds: readonly number[] | undefined): ScopeMode {
  const mode = useChatStore((s) => (caseId === null ? undefined : s.surfaceScopes[`case:${caseId}`]));
  if (caseId === null || mode === 'portfolio') return 'portfolio';
  if (mode === 'docs' && (documentIds === undefined || documentIds.length > 0)) return 'docs';
  return 'case';
}

/** The thread of the chat store: questions, cited answers, proposals, the answer streaming, sources. */
export function ChatMessageList({
  onFollowUp,
  onDocClick,
  compact = false,
  caseId = null,
  documentIds,
}: ChatMessageListProps) {
  const messages = useChatStore((s) => s.messages);
  const isStreaming = useChatStore((s) => s.isStreaming);
  const streamingText = useStreamingTextPerFrame();
  const status = useChatStore((s) => s.status);
  const followUps = useChatStore((s) => s.followUps);
  const error = useChatStore((s) => s.error);
  const siloActivity = useChatStore((s) => s.siloActivity);
  const scope = useThreadScope(caseId, documentIds);
  const ending = useStreamEndFrame({ isStreaming, messages });
  const { source, focusedKey, select, focus } = useSourceSelection(messages);
  // Until the cited answer is drawn, the index keeps the answer it showed.
  const [indexed, setIndexed] = useState(source);
  if (!ending && indexed !== source) setIndexed(source);
  const [inspected, setInspected] = useState<Silo | null>(null);
  // The inspector speaks about the case only from its record, read when it opens.
  const caseRecord = useCase(inspected && caseId !== null ? caseId : null).data;
  const log = useRef<HTMLDivElement>(null);
  // The caller's handler may change on every render; the answers keep one that reaches it.
  const docClick = useRef(onDocClick);
  useLayoutEffect(() => {
    docClick.current = onDocClick;
  });
  const onChip = useCallback(
    (messageId: string, docId: number, citation: EvidenceCitation) => {
      focus(messageId, citation);
      docClick.current(docId, citation);
    },
    [focus],
  );

  const empty = messages.length === 0 && !isStreaming;
  const followBottom = useFollowBottom(log, !empty);
  useEffect(followBottom, [followBottom, messages, streamingText, status]);

  const width = compact ? 'max-w-[94%]' : 'max-w-[75%]';
  const scopeBar = (
    <SiloScopeBar
      onInspectSilo={setInspected}
      scope={scope}
      documentIds={scope === 'docs' ? documentIds : []}
    />
  );
  const inspector = (
    <SiloInspector
      open={inspected !== null}
      onClose={() => setInspected(null)}
      silo={inspected}
      caseId={caseId}
      caseRecord={caseRecord}
      onOpenDocument={(id) => onDocClick(id, { document_id: id })}
      onAskSilo={onFollowUp}
    />
  );
  if (empty)
    return (
      <div className="flex min-h-0 flex-1 flex-col">
        {scopeBar}
        <EmptyThread compact={compact} onFollowUp={onFollowUp} />
        {inspector}
      </div>
    );

  const shownFollowUps = isStreaming || ending ? [] : filterFollowUps(followUps);
  return (
    <div className="flex min-h-0 flex-1 flex-col">
      {scopeBar}
      <div
        ref={log}
        role="log"
        aria-label="Conversation"
        // Sized by the panel, never by its messages: a streamed token lays out and repaints the
        // thread alone, not the page around it (WebKit drawn without the GPU repaints the union
        // of what changed, which reached the whole window).
        // It keeps about nine lines however much of the column the source index takes.
        className="flex min-h-[min(180px,100%)] flex-1 flex-col gap-2 overflow-y-auto p-3 [contain:strict]"
      >
        {messages.map((msg) => {
          if (msg === ending) return null;
          if (msg.role === 'proposal')
            return <CorrectionProposalCard key={msg.id} msg={msg} caseId={caseId} onDocClick={onDocClick} />;
          if (msg.role === 'user')
            return (
              <div key={msg.id} className="flex justify-end">
                <p
                  dir="auto"
                  className={`${width} rounded-lg bg-ink-900 px-3 py-2 text-ui whitespace-pre-wrap text-ink-fill-foreground`}
                >
                  {msg.content}
                </p>
              </div>
            );
          return (
            <AnswerBubble
              key={msg.id}
              msg={msg}
              caseId={caseId}
              width={width}
              isSource={source?.id === msg.id}
              onSelect={select}
              onChip={onChip}
            />
          );
        })}
        {(isStreaming || ending) && (
          <StreamingBubble
            text={ending ? (ending.content ?? '') : streamingText}
            status={status}
            activity={siloActivity}
            width={width}
          />
        )}
        {shownFollowUps.length > 0 && (
          <div role="group" aria-label="Suggested follow-ups" className="flex flex-wrap gap-1.5">
            {shownFollowUps.map((question) => (
              <button
                key={question}
                type="button"
                onClick={() => onFollowUp(question)}
                className="rounded-full border border-kes-border px-3 py-1 text-left text-small text-kes-ink hover:bg-bg-hover"
              >
                {question}
              </button>
            ))}
          </div>
        )}
        {error && (
          <p role="alert" className={`${width} rounded-lg bg-denied-soft px-3 py-2 text-meta text-denied`}>
            {error}
          </p>
        )}
      </div>
      {indexed && (
        // Open, the index takes at most two fifths of the column and scrolls, so the thread keeps the
        // rest; in a short panel it takes the composer's room as well (panel.css).
        <div className="chat-panel__sources flex max-h-[40%] min-h-0 shrink-0 flex-col border-t border-kes-border-subtle p-2">
          <SourceIndexPanel
            citations={indexed.citations}
            defaultOpen={false}
            focusedCitationKey={focusedKey}
            caseId={caseId}
            onDocClick={onDocClick}
          />
        </div>
      )}
      {inspector}
    </div>
  );
}
