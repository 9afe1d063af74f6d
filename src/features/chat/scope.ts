// Where a panel's question goes: the scope it resolves to on every render, the thread that
// scope keeps, and the request fields it sends. Pure, so the panel and its tests share it.
import type { ChatStreamRequest, ResponseMode, ScopeMode } from './model';

export const PORTFOLIO_THREAD = 'portfolio';
export const GLOBAL_SURFACE = 'global';
/** The chat page's draft; the panel's drafts follow its threads. */
export const PAGE_DRAFT = 'global';

export const PANEL_ERROR_TEXT = 'Ask Velbrook could not complete this request. Please retry.';
export const CANCELLED_TEXT = 'Cancelled';

/** "case:<id>" for a panel of a case, else "global": where its scope mode is stored. */
export function surfaceKeyOf(caseId: number | null): string {
  return caseId === null ? GLOBAL_SURFACE : `case:${caseId}`;
}

export interface PanelScope {
  surfaceKey: string;
  mode: ScopeMode;
  /** The thread on screen, also the composer's draft key. */
  threadKey: string;
}

/**
 * The stored mode of the surface (else "case"), with "docs" falling back to "case" while
 * nothing is pinned, and the portfolio for a panel without a case.
 */
export function resolvePanelScope(
  caseId: number | null,
  stored: ScopeMode | undefined,
  pinnedCount: number,
): PanelScope {
  const surfaceKey = surfaceKeyOf(caseId);
  let mode: ScopeMode = stored ?? 'case';
  if (mode === 'docs' && pinnedCount === 0) mode = 'case';
  // Without a case there is only the portfolio, whatever was stored.
  if (caseId === null) mode = 'portfolio';
  return { surfaceKey, mode, threadKey: mode === 'portfolio' ? PORTFOLIO_THREAD : surfaceKey };
}

export interface PanelQuestion {
  query: string;
  responseMode: ResponseMode;
  caseId: number | null;
  mode: ScopeMode;
  documentIds: readonly number[];
  conversationId: string | null;
  armedSilos: readonly string[];
}

/** What the panel sends: within its case unless it asks across the portfolio. */
export function panelRequest(q: PanelQuestion): ChatStreamRequest {
  const portfolio = q.mode === 'portfolio' || q.caseId === null;
  const request: ChatStreamRequest = {
    query: q.query,
    scope: portfolio ? 'cross_portfolio' : 'within_case',
    response_mode: q.responseMode,
    armed_silos: q.armedSilos,
  };
  if (!portfolio) request.case_id = q.caseId;
  if (q.conversationId) request.conversation_id = q.conversationId;
  if (q.mode === 'docs' && q.documentIds.length > 0) request.document_ids = q.documentIds;
  return request;
}

/** The chat page asks across the portfolio only, never with a case or documents. */
export function pageRequest(
  q: Pick<PanelQuestion, 'query' | 'responseMode' | 'conversationId' | 'armedSilos'>,
): ChatStreamRequest {
  return panelRequest({ ...q, caseId: null, mode: 'portfolio', documentIds: [] });
}

/** The collapsed scope control's summary. */
export function scopeSummary(mode: ScopeMode, caseCaption: string | null, pinnedCount: number): string {
  if (mode === 'docs') return `${pinnedCount} selected document${pinnedCount === 1 ? '' : 's'}`;
  if (mode === 'portfolio') return 'Across the portfolio';
  return caseCaption ? `This case: ${caseCaption}` : 'This case';
}
