export * from './model';
export { useExhibitStore, type ExhibitState } from './store';
export {
  exportExhibits,
  getExhibitExportJob,
  ExportUnavailableError,
  ExportStatusUnavailableError,
} from './api';
export { useExportJobPoller, type PollHealth } from './useExportJobPoller';
