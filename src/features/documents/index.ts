export * from './taxonomy';
export * from './evidence';
export * from './model';
export {
  PREVIEWABLE_CONTENT_TYPES,
  type DocumentAccess,
  type DocumentAccessState,
  type DocumentText,
} from './access';
export {
  CLASSIFICATION_METHOD_LABELS,
  confidenceBadge,
  methodBadge,
  type ConfidenceTone,
} from './classification';
export type { HighlightStatus } from './highlightStatus';
export * from './operationalState';
export { useDocumentText, type TextLoad } from './components/useDocumentText';
export { preloadPdfViewer } from './components/pdfViewerChunk';
