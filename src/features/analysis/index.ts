export * from './model';
export * from './modules';
export * from './api';
export { PracticeModules, type PracticeModulesProps } from './components/PracticeModules';
