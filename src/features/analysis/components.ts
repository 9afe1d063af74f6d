export { PracticeModules, type PracticeModulesProps } from './components/PracticeModules';
export { DefenseTab, type DefenseTabProps } from './components/DefenseTab';
export { CaseCoverage } from './components/CaseCoverage';
