// The page modules of the route table, each loaded on first use. A page whose view lands
// replaces its line here with the import of its own module.
import { lazyPage } from './lazyPage';

export const CasesView = lazyPage(() => import('./pending/CasesView'));
export const CaseDetailView = lazyPage(() => import('./pending/CaseDetailView'));
export const ChatView = lazyPage(() => import('./pending/ChatView'));
export const PipelineView = lazyPage(() => import('./pending/PipelineView'));
export const ReportsView = lazyPage(() => import('./pending/ReportsView'));
export const SettingsView = lazyPage(() => import('./pending/SettingsView'));
export const AdminView = lazyPage(() => import('./pending/AdminView'));
