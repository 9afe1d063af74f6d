export { CaseThread, type CaseThreadProps } from './components/CaseThread';
