export * from './model';
export { formatCaption } from './caption';
export * from './api';
