export { DocumentsTab, preloadDocumentsTab } from './LazyDocumentsTab';
export type { DocumentsTabProps } from './components/DocumentsTab';
export type { HandoffMode } from './components/DocumentSelectionToolbar';
export { DOCS_VIEWS, type DocumentsView } from './listing';
