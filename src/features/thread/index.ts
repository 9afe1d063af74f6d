export { CaseThread, type CaseThreadProps } from './components/CaseThread';
export { validateDocumentReferences, newClientKey, MAX_REFERENCES } from './model';
