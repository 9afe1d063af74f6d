export * from './model';
export { useExhibitStore, type ExhibitState } from './store';
export {
  exportExhibits,
  getExhibitExportJob,
  ExportUnavailableError,
  ExportStatusUnavailableError,
} from './api';
export { useExportJobPoller, type PollHealth } from './useExportJobPoller';
export { ExhibitToggle, type ExhibitToggleProps } from './components/ExhibitToggle';
export { ExhibitBasketButton, type ExhibitBasketButtonProps } from './components/ExhibitBasketButton';
