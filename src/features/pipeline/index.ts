export * from './model';
export * from './api';
export * from './trace';
export { DocumentTraceCard, type DocumentTraceCardProps } from './components/DocumentTraceCard';
