export * from './model';
export * from './links';
export * from './notice';
export * from './api';
export * from './tickets';
export { useDocketPoller, type DocketPollerOptions, type DocketPoller } from './useDocketPoller';
