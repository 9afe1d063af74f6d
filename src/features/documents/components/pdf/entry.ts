// What the lazily loaded PDF chunk offers: the renderer, and the warm-up of the library it starts.
export { default } from './EnhancedPdfViewer';
export { warmPdfLibrary } from './warmUp';
