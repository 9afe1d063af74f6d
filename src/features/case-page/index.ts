export { useIsMobile, useWideLayout } from '../../lib/useMediaQuery';
export { CASE_TABS, type CaseTab, type DocsState } from './addressState';
export type { CasePageOperations } from './useCasePage';
