// The page modules of the route table, each loaded on first use.
import { lazy } from 'react';

export const CasesView = lazy(() => import('../features/cases/components/CasesView'));
export const CaseDetailView = lazy(() => import('../features/case-page/components/CaseDetailView'));
export const ChatView = lazy(() => import('../features/chat/components/ChatView'));
export const PipelineView = lazy(() => import('../features/pipeline/components/PipelineView'));
export const ReportsView = lazy(() =>
  import('../features/reports').then((m) => ({ default: m.ReportsView })),
);
export const SettingsView = lazy(() =>
  import('../features/settings').then((m) => ({ default: m.SettingsView })),
);
export const AdminView = lazy(() => import('../features/admin/components/AdminView'));
