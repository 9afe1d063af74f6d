export { DocumentTraceCard, type DocumentTraceCardProps } from './components/DocumentTraceCard';
export { ErrorNotice, type ErrorNoticeProps } from './components/ErrorNotice';
export { IntakeRunPanel, type IntakeRunPanelProps } from './intake/components/IntakeRunPanel';
export {
  BOX_TONES,
  CHIP_TONES,
  PanelSpinner,
  panelButtonClass,
  panelPrimaryButtonClass,
  type PanelTone,
} from './components/parts';
