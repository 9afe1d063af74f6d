export { DocumentViewer, type DocumentViewerProps } from './components/DocumentViewer';
export { ClassificationSummary, type ClassificationSummaryProps } from './components/ClassificationSummary';
export { DocTypeCorrector, type DocTypeCorrectorProps } from './components/DocTypeCorrector';
