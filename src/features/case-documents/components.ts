export { DocumentsTab, preloadDocumentsTab } from './LazyDocumentsTab';
export type { DocumentsTabProps } from './components/DocumentsTab';
export type { HandoffMode } from './components/DocumentSelectionToolbar';
