export { default as ReportsView } from './components/ReportsView';
