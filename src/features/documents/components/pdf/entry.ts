// What the lazily loaded PDF chunk offers: the renderer, and the library it starts.
export { default } from './EnhancedPdfViewer';
export { loadPdfLibrary } from './pdfLibrary';
