// The page modules of the route table, each loaded on first use, or earlier when the page a
// signed-in start lands on is already known.
import { createElement, lazy } from 'react';
import { queryClient } from '../lib/queryClient';
import { ROLE_ACCESS } from './roleAccess';

const loadCasesView = () => import('../features/cases/components/CasesView');
const loadReports = () => import('../features/reports/components');

// The assistant beside the cases grid (with its Markdown) loads when its panel first opens.
const CasesAssistant = lazy(() =>
  import('../features/chat/components').then((m) => ({ default: m.ChatSidebar })),
);
export const CasesView = lazy(() =>
  loadCasesView().then(({ default: View }) => ({
    default: () => createElement(View, { Assistant: CasesAssistant }),
  })),
);
export const CaseDetailView = lazy(() => import('../features/case-page/components/CaseDetailView'));
export const ChatView = lazy(() => import('../features/chat/components/ChatView'));
export const PipelineView = lazy(() => import('../features/pipeline/components/PipelineView'));
export const ReportsView = lazy(() => loadReports().then((m) => ({ default: m.ReportsView })));
export const SettingsView = lazy(() =>
  import('../features/settings/components').then((m) => ({ default: m.SettingsView })),
);
export const AdminView = lazy(() => import('../features/admin/components/AdminView'));

/**
 * Fetches a landing page's module, and the cases list the cases page opens with, for a role the
 * page serves; any other path or role fetches nothing. A failure here is left to the route,
 * which loads and asks again when it renders.
 */
export function preloadPage(path: string | null, role: string): void {
  const ignore = () => {};
  if (path === '/cases' && ROLE_ACCESS.cases.includes(role)) {
    loadCasesView().catch(ignore);
    import('../features/cases')
      .then(({ casesQueryOptions }) => queryClient.prefetchQuery(casesQueryOptions()))
      .catch(ignore);
  } else if (path === '/reports' && ROLE_ACCESS.reports.includes(role)) {
    loadReports().catch(ignore);
  }
}
