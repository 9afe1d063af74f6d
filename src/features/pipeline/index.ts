export * from './model';
export * from './api';
export * from './trace';
export * from './submissions';
export { DocumentTraceCard, type DocumentTraceCardProps } from './components/DocumentTraceCard';
export { ErrorNotice, type ErrorNoticeProps } from './components/ErrorNotice';
export {
  BOX_TONES,
  CHIP_TONES,
  PanelSpinner,
  panelButtonClass,
  panelPrimaryButtonClass,
  type PanelTone,
} from './components/parts';
