import type { ScopeMode } from './model';
import { pageRequest, panelRequest, resolvePanelScope, scopeSummary } from './scope';

describe('the panel’s scope', () => {
  it.each<[string, number | null, ScopeMode | undefined, number, ScopeMode, string]>([
    ['a case with nothing stored asks within it', 7, undefined, 0, 'case', 'case:7'],
    ['no case asks across the portfolio', null, undefined, 0, 'portfolio', 'portfolio'],
    ['the portfolio of a case shares the one portfolio thread', 7, 'portfolio', 0, 'portfolio', 'portfolio'],
    ['pinned documents keep the case’s thread', 7, 'docs', 2, 'docs', 'case:7'],
    ['documents with none pinned fall back to the case', 7, 'docs', 0, 'case', 'case:7'],
    ['a stored case mode without a case is the portfolio', null, 'case', 0, 'portfolio', 'portfolio'],
    ['documents without a case are the portfolio too', null, 'docs', 3, 'portfolio', 'portfolio'],
  ])('%s', (_, caseId, stored, pinned, mode, threadKey) => {
    expect(resolvePanelScope(caseId, stored, pinned)).toEqual({
      surfaceKey: caseId === null ? 'global' : `case:${caseId}`,
      mode,
      threadKey,
    });
  });
});

describe('what a question sends', () => {
  const question = {
    query: 'Who is the owner?',
    responseMode: 'targeted' as const,
    caseId: 7 as number | null,
    documentIds: [12, 9],
    conversationId: null as string | null,
    armedSilos: ['docket'],
  };

  it.each<[string, Partial<typeof question> & { mode: ScopeMode }, object]>([
    ['within the case', { mode: 'case' }, { scope: 'within_case', case_id: 7 }],
    [
      'from the pinned documents',
      { mode: 'docs' },
      { scope: 'within_case', case_id: 7, document_ids: [12, 9] },
    ],
    ['across the portfolio, without the case', { mode: 'portfolio' }, { scope: 'cross_portfolio' }],
    ['from a panel without a case', { mode: 'case', caseId: null }, { scope: 'cross_portfolio' }],
    [
      'continuing a conversation',
      { mode: 'case', conversationId: 'c-1' },
      { scope: 'within_case', case_id: 7, conversation_id: 'c-1' },
    ],
    [
      'documents mode with none pinned',
      { mode: 'docs', documentIds: [] },
      { scope: 'within_case', case_id: 7 },
    ],
  ])('%s', (_, change, expected) => {
    expect(panelRequest({ ...question, ...change })).toEqual({
      query: 'Who is the owner?',
      response_mode: 'targeted',
      armed_silos: ['docket'],
      ...expected,
    });
  });

  it('sends from the chat page across the portfolio only', () => {
    expect(pageRequest({ query: 'q', responseMode: 'full', conversationId: 'c-2', armedSilos: [] })).toEqual({
      query: 'q',
      scope: 'cross_portfolio',
      response_mode: 'full',
      armed_silos: [],
      conversation_id: 'c-2',
    });
  });
});

it.each<[ScopeMode, string | null, number, string]>([
  ['docs', null, 1, '1 selected document'],
  ['docs', null, 3, '3 selected documents'],
  ['portfolio', 'Rosario v. Atlantic', 0, 'Across the portfolio'],
  ['case', 'Rosario v. Atlantic', 0, 'This case: Rosario v. Atlantic'],
  ['case', null, 0, 'This case'],
])('summarises %s (caption %s, %i pinned) as "%s"', (mode, caption, pinned, summary) => {
  expect(scopeSummary(mode, caption, pinned)).toBe(summary);
});
