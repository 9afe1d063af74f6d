export { useLayoutStore, type LayoutState } from './layoutStore';
export { useIsMobile, useWideLayout } from '../../lib/useMediaQuery';
export {
  CASE_TABS,
  SIDECAR_MODES,
  DOCS_VIEWS,
  type CaseTab,
  type SidecarMode,
  type DocsView,
  type DocsState,
} from './addressState';
export type { CasePageOperations } from './useCasePage';
