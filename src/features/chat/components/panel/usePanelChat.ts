// The assistant panel's thread and questions: it resolves its scope on every render, restores
// the thread of that scope when it opens or the scope moves to another thread, parks the thread
// it leaves (a cut answer with it), sends its questions under the generation protocol and sends
// the seed question once the thread is restored.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { ChatAsker } from '../../asker';
import type { ResponseMode, ScopeMode } from '../../model';
import {
  PANEL_ERROR_TEXT,
  panelRequest,
  resolvePanelScope,
  surfaceKeyOf,
  type PanelScope,
} from '../../scope';
import { useChatStore } from '../../store';

export interface PanelChatOptions {
  caseId: number | null;
  documentIds: readonly number[];
  seedQuery: string | null;
  onSeedConsumed?: () => void;
}

export interface PanelChat {
  scope: PanelScope;
  setScopeMode: (mode: ScopeMode) => void;
  send: (question: string, mode?: ResponseMode) => void;
  stop: () => void;
}

export function usePanelChat({
  caseId,
  documentIds,
  seedQuery,
  onSeedConsumed,
}: PanelChatOptions): PanelChat {
  const [asker] = useState(() => new ChatAsker({ errorMessage: PANEL_ERROR_TEXT, withProposals: true }));
  const stored = useChatStore((s) => s.surfaceScopes[surfaceKeyOf(caseId)]);
  const scope = resolvePanelScope(caseId, stored, documentIds.length);
  const { surfaceKey, threadKey } = scope;

  // Documents unpinned to the last drop the surface back to its case for good.
  useEffect(() => {
    const { surfaceScopes, setSurfaceScope } = useChatStore.getState();
    if (surfaceScopes[surfaceKey] === 'docs' && documentIds.length === 0) setSurfaceScope(surfaceKey, 'case');
  }, [surfaceKey, documentIds.length]);

  // Before the browser hands the panel any key: a question sent between the render and a
  // later effect would go into the thread that entering then replaces, its answer cut off.
  useLayoutEffect(() => {
    asker.enter(threadKey);
    return () => asker.leave(threadKey);
  }, [asker, threadKey]);

  // Read when a question goes out, not when the panel last rendered.
  const latest = useRef({ caseId, documentIds, scope, onSeedConsumed });
  useEffect(() => {
    latest.current = { caseId, documentIds, scope, onSeedConsumed };
  });

  const send = (question: string, responseMode: ResponseMode = 'targeted') => {
    const { conversationId, armedSilos } = useChatStore.getState();
    const now = latest.current;
    asker.ask(
      panelRequest({
        query: question,
        responseMode,
        caseId: now.caseId,
        mode: now.scope.mode,
        documentIds: now.documentIds,
        conversationId,
        armedSilos,
      }),
    );
  };
  const sendRef = useRef(send);
  useEffect(() => {
    sendRef.current = send;
  });

  // An effect, so it runs after the thread has been entered: a seed goes into the restored thread.
  useEffect(() => {
    if (!seedQuery) return;
    sendRef.current(seedQuery);
    latest.current.onSeedConsumed?.();
  }, [seedQuery]);

  return {
    scope,
    setScopeMode: (mode) => useChatStore.getState().setSurfaceScope(surfaceKey, mode),
    send,
    stop: () => asker.stop(),
  };
}
