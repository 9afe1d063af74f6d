export { DocketTab } from './LazyDocketTab';
export type { DocketTabProps } from './components/DocketTab';
export { AcquireConfirmDialog, type AcquireConfirmDialogProps } from './components/AcquireConfirmDialog';
