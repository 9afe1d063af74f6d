// The chat page: questions across the portfolio, a stored conversation reopened by its address.
import { useState } from 'react';
import { useParams } from 'react-router';
import { IconSet } from '../../../components/icons';
import { useAccessRole } from '../../auth';
import type { EvidenceCitation } from '../../documents';
import { PAGE_DRAFT } from '../scope';
import { ChatComposer } from './ChatComposer';
import { ChatMessageList } from './answer/ChatMessageList';
import { DocumentTextDialog } from './DocumentTextDialog';
import { useChatPage } from './useChatPage';

export const READ_ONLY_CHAT_TEXT = 'This access level is limited to authorized read surfaces.';

interface OpenDocument {
  documentId: number;
  citation: EvidenceCitation | null;
}

export default function ChatView() {
  const { conversationId } = useParams();
  const { readOnly } = useAccessRole();
  const page = useChatPage({ conversationId, ready: !readOnly });
  const [opened, setOpened] = useState<OpenDocument | null>(null);

  if (readOnly)
    return (
      <p data-testid="read-only-chat" className="p-8 text-center text-ui text-ink-600">
        {READ_ONLY_CHAT_TEXT}
      </p>
    );
  return (
    <section aria-label="Chat" className="flex h-full min-h-0 flex-col">
      <header className="flex h-[52px] shrink-0 items-center gap-3 border-b border-kes-border-subtle px-4 md:px-6">
        <h1 className="flex-1 text-lead font-semibold tracking-tight text-ink-900">Kestrin</h1>
        <button
          type="button"
          onClick={page.newChat}
          className="inline-flex items-center gap-1.5 rounded-md border border-kes-border px-2.5 py-1.5 text-small font-medium text-kes-ink hover:bg-bg-hover"
        >
          <IconSet.Plus aria-hidden="true" className="h-3.5 w-3.5" />
          New chat
        </button>
      </header>
      <div className="flex min-h-0 flex-1 flex-col">
        <ChatMessageList
          onFollowUp={(q) => page.send(q)}
          onDocClick={(documentId, citation) => setOpened({ documentId, citation })}
        />
      </div>
      {page.loading && (
        <p role="status" className="shrink-0 px-4 py-1.5 text-small text-kes-muted md:px-6">
          Loading conversation…
        </p>
      )}
      <ChatComposer draftKey={PAGE_DRAFT} onSend={page.send} onStop={page.stop} />
      {opened && (
        <DocumentTextDialog
          documentId={opened.documentId}
          citation={opened.citation}
          onClose={() => setOpened(null)}
        />
      )}
    </section>
  );
}
