export { DOCS_VIEWS, type DocumentsView } from './listing';
