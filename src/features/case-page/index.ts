export { useLayoutStore, type LayoutState } from './layoutStore';
