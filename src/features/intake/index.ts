export { IntakeRunPanel, type IntakeRunPanelProps } from './components/IntakeRunPanel';
export { complexityTone, runStatusTone } from './model';
