import { forgetUser } from './forgetUser';
import { useLayoutStore } from './layoutStore';

describe('useLayoutStore', () => {
  it('starts with no active case and an open rail, and follows its operations', () => {
    const store = useLayoutStore;
    expect(store.getState()).toMatchObject({ activeCaseId: null, sidebarCollapsed: false });
    store.getState().setActiveCaseId(12);
    store.getState().toggleSidebar();
    expect(store.getState()).toMatchObject({ activeCaseId: 12, sidebarCollapsed: true });
    store.getState().toggleSidebar();
    store.getState().collapseSidebar();
    store.getState().collapseSidebar();
    expect(store.getState().sidebarCollapsed).toBe(true);
  });

  it('returns to its initial state when the signed-in person is forgotten', () => {
    useLayoutStore.getState().setActiveCaseId(7);
    useLayoutStore.getState().collapseSidebar();
    forgetUser();
    expect(useLayoutStore.getState()).toMatchObject({ activeCaseId: null, sidebarCollapsed: false });
  });
});
