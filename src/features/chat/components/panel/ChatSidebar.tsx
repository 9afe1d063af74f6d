// The case assistant panel, beside the cases grid and in the case page's sidecar: one thread per
// case and one for the portfolio, the scope of the next question, and the composer.
import { IconSet } from '../../../../components/icons';
import { useAccessRole } from '../../../auth';
import type { EvidenceCitation } from '../../../documents';
import { ChatComposer } from '../ChatComposer';
import { ChatMessageList } from '../answer/ChatMessageList';
import { ChatScopeControl } from './ChatScopeControl';
import { usePanelChat } from './usePanelChat';
import './panel.css';

export interface ChatSidebarProps {
  caseId: number | null;
  caseCaption: string | null;
  onClose: () => void;
  onDocClick: (documentId: number, citation: EvidenceCitation) => void;
  seedQuery?: string | null;
  onSeedConsumed?: () => void;
  documentIds?: readonly number[];
  onRemoveDocument?: (id: number) => void;
  /** Inside the case page's sidecar, which draws the header and the border. */
  embedded?: boolean;
}

const NO_DOCUMENTS: readonly number[] = [];

function PanelBody({
  caseId,
  caseCaption,
  onClose,
  onDocClick,
  seedQuery = null,
  onSeedConsumed,
  documentIds = NO_DOCUMENTS,
  onRemoveDocument = () => {},
  embedded = false,
}: ChatSidebarProps) {
  const chat = usePanelChat({ caseId, documentIds, seedQuery, onSeedConsumed });
  return (
    <section
      aria-label="Ask Velbrook"
      // Sized by its place, never by its content: what changes inside (a streamed answer, its
      // sources) lays out and repaints the panel alone, not the page beside it.
      className={`chat-panel flex h-full min-h-0 flex-col bg-kes-surface [contain:strict] ${embedded ? '' : 'border-l border-kes-border-subtle'}`}
    >
      {!embedded && (
        <header className="flex shrink-0 items-center gap-2 border-b border-kes-border-subtle px-3 py-2.5">
          <div className="min-w-0 flex-1">
            <h2 className="text-ui font-semibold text-kes-ink">Kestrin</h2>
            {caseCaption && (
              <p dir="auto" className="truncate text-small text-kes-muted">
                {caseCaption}
              </p>
            )}
          </div>
          <button
            type="button"
            aria-label="Close chat"
            title="Close chat"
            onClick={onClose}
            className="rounded-md p-1.5 text-kes-muted hover:bg-bg-hover"
          >
            <IconSet.X aria-hidden="true" className="h-4 w-4" />
          </button>
        </header>
      )}
      <div className="flex min-h-0 flex-1 flex-col">
        <ChatMessageList
          compact
          caseId={caseId}
          documentIds={documentIds}
          onFollowUp={(q) => chat.send(q)}
          onDocClick={onDocClick}
        />
      </div>
      <div className="chat-panel__fold shrink-0">
        <ChatScopeControl
          caseId={caseId}
          caseCaption={caseCaption}
          documentIds={documentIds}
          scopeMode={chat.scope.mode}
          onScopeChange={chat.setScopeMode}
          onRemoveDocument={onRemoveDocument}
        />
        <ChatComposer compact draftKey={chat.scope.threadKey} onSend={chat.send} onStop={chat.stop} />
      </div>
    </section>
  );
}

/** Nothing at all for read-only users, nor while the role is still unknown. */
export function ChatSidebar(props: ChatSidebarProps) {
  const { readOnly } = useAccessRole();
  return readOnly ? null : <PanelBody {...props} />;
}
