export * from './model';
export * from './links';
export * from './notice';
export { fetchDocket, takeDocketTicket, type DocketAnswer } from './api';
export { useDocketPoller, type DocketPollerOptions, type DocketPoller } from './useDocketPoller';
export { DocketTab } from './LazyDocketTab';
export type { DocketTabProps } from './components/DocketTab';
export { AcquireConfirmDialog, type AcquireConfirmDialogProps } from './components/AcquireConfirmDialog';
