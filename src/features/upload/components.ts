export { DocumentUploadPanel, type DocumentUploadPanelProps } from './components/DocumentUploadPanel';
