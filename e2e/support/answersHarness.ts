// Until the assistant panel mounts the thread view, tests mount the client's own answer views
// through this harness: the thread (`ChatMessageList`) of a case with its silo picker, exhibit
// basket and the document viewer a citation opens, built from the client's sources into one
// script. Questions go to the backend's answer stream through the client's own stream client
// and store callbacks, as the panel asks them.
import type { Server } from 'node:http';
import type { Page } from 'playwright-core';
import { harnessCode, loadHarness, serveHarness, src } from './harnessBuild';

const ENTRY = `
import { createElement as h, useState } from 'react';
import { createRoot } from 'react-dom/client';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { streamChat } from ${src('features/chat/api.ts')};
import { useChatStore } from ${src('features/chat/store.ts')};
import { chatStoreCallbacks } from ${src('features/chat/storeCallbacks.ts')};
import { ChatMessageList, SiloPicker } from ${src('features/chat/components.ts')};
import { useExhibitStore } from ${src('features/exhibits/index.ts')};
import { ExhibitBasketButton } from ${src('features/exhibits/components.ts')};
import { useCase } from ${src('features/cases/index.ts')};
import { DocumentViewer } from ${src('features/documents/components.ts')};
import { installFetchAuth } from ${src('lib/fetchAuth.ts')};
export { useChatStore, useExhibitStore };
export const opened = [];
let root = null;
let caseId = null;

/** Asks as the case panel does: within the case, with the armed silos, continuing the thread. */
export function ask(query, responseMode = 'targeted') {
  const store = useChatStore.getState();
  store.addUserMessage(query);
  store.startStreaming();
  streamChat(
    {
      query,
      scope: caseId ? 'within_case' : 'cross_portfolio',
      case_id: caseId,
      conversation_id: store.conversationId,
      response_mode: responseMode,
      armed_silos: store.armedSilos,
    },
    chatStoreCallbacks({ withProposals: true, proposalCaseId: caseId }),
  );
}

function Thread() {
  const [viewing, setViewing] = useState(null);
  const record = useCase(caseId).data;
  const open = (id, citation) => {
    opened.push({ id, citation });
    setViewing({ id, citation });
  };
  return h('div', { style: { display: 'flex', height: '100%' } },
    h('div', { style: { flex: 1, display: 'flex', flexDirection: 'column', minHeight: 0 } },
      h('div', { style: { display: 'flex', justifyContent: 'flex-end' } },
        h(ExhibitBasketButton, { caseId, docs: record?.documents ?? [] })),
      h(ChatMessageList, { compact: true, caseId, onFollowUp: (q) => ask(q), onDocClick: open }),
      h(SiloPicker, {})),
    viewing && h('div', { style: { flex: 1, minHeight: 0 } },
      h(DocumentViewer, {
        documentId: viewing.id,
        evidenceCitation: viewing.citation,
        open: true,
        mode: 'panel',
        onClose: () => setViewing(null),
      })));
}

/** Shows the thread of the case over the page. */
export function mount(id) {
  installFetchAuth();
  caseId = id;
  if (!root) {
    const host = document.body.appendChild(document.createElement('div'));
    host.style.cssText = 'position:fixed;inset:0;z-index:45;background:var(--kes-surface, #fff)';
    root = createRoot(host);
  }
  root.render(h(QueryClientProvider, { client: new QueryClient() }, h(Thread)));
}
`;

const NAME = 'answers-harness';

/** The harness as the page sees it (`window.answersHarness`). */
export interface AnswersHarness {
  mount(caseId: number): void;
  ask(query: string, responseMode?: 'targeted' | 'full'): void;
  opened: { id: number; citation: Record<string, unknown> }[];
  useChatStore: { getState(): Record<string, unknown> & { finishStreaming(answer: object): void } };
  useExhibitStore: { getState(): { basketFor(caseId: number): number[] } };
}

declare global {
  interface Window {
    answersHarness: AnswersHarness;
  }
}

/** The harness script, built once; a test file builds it up front, in its set-up. */
export const answersHarnessCode = () => harnessCode(NAME, ENTRY);

/** Loads the harness into a page of the served client as `window.answersHarness`. */
export async function loadAnswersHarness(page: Page): Promise<void> {
  await loadHarness(page, await answersHarnessCode(), NAME, 'answersHarness');
}

/** Serves the harness on loopback for the desktop window to import. */
export async function serveAnswersHarness(): Promise<{ url: string; server: Server }> {
  return serveHarness(await answersHarnessCode(), NAME);
}
