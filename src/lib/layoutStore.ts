// Client state shared by the cases workspace, the case rail and the case page for one page load.
import { create } from 'zustand';
import { onForgetUser } from './forgetUser';

export interface LayoutState {
  activeCaseId: number | null;
  setActiveCaseId: (id: number | null) => void;
  sidebarCollapsed: boolean;
  toggleSidebar: () => void;
  collapseSidebar: () => void;
}

export const useLayoutStore = create<LayoutState>()((set) => ({
  activeCaseId: null,
  setActiveCaseId: (id) => set({ activeCaseId: id }),
  sidebarCollapsed: false,
  toggleSidebar: () => set((state) => ({ sidebarCollapsed: !state.sidebarCollapsed })),
  collapseSidebar: () => set({ sidebarCollapsed: true }),
}));

// Another person's active case and rail state never carry over.
onForgetUser(() => useLayoutStore.setState(useLayoutStore.getInitialState()));
