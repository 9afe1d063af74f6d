import { useEffect, type ComponentType, type ReactNode } from 'react';
import { Route, Routes, useLocation } from 'react-router';
import { ErrorBoundary } from '../components/ErrorBoundary';
import { NotFound } from '../components/NotFound';
import { RoutePaintTracker } from '../lib/RoutePaintTracker';
import { applyServerTheme, getPrefs } from '../theme';
import { AdminRoute, RoleLanding, RoleRoute } from './guards';
import { AppLayout } from './layout/AppLayout';
import {
  AdminView,
  CaseDetailView,
  CasesView,
  ChatView,
  PipelineView,
  ReportsView,
  SettingsView,
} from './pages';
import { ROLE_ACCESS, type Surface } from './roleAccess';

/** Each page's own boundary, cleared by any change of address so one failing case does not hide the next. */
function PageBoundary({ children }: { children: ReactNode }) {
  const { key } = useLocation();
  return <ErrorBoundary resetKey={key}>{children}</ErrorBoundary>;
}

function guarded(surface: Surface, Page: ComponentType) {
  return (
    <RoleRoute allowedRoles={ROLE_ACCESS[surface]}>
      <PageBoundary>
        <Page />
      </PageBoundary>
    </RoleRoute>
  );
}

/** The signed-in application: the server's theme choice wins, then the routed pages show. */
export function App() {
  useEffect(() => {
    // Without a readable preference object the locally stored theme simply stays.
    getPrefs()
      .then(applyServerTheme)
      .catch(() => {});
  }, []);

  return (
    <>
      <RoutePaintTracker />
      <Routes>
        <Route path="/login" element={<RoleLanding />} />
        <Route path="/" element={<AppLayout />}>
          <Route index element={<RoleLanding />} />
          <Route path="cases" element={guarded('cases', CasesView)} />
          <Route path="cases/:id" element={guarded('cases', CaseDetailView)} />
          <Route path="chat" element={guarded('work', ChatView)} />
          <Route path="chat/:conversationId" element={guarded('work', ChatView)} />
          <Route path="pipeline" element={guarded('work', PipelineView)} />
          <Route path="reports" element={guarded('reports', ReportsView)} />
          <Route path="settings" element={guarded('account', SettingsView)} />
          <Route
            path="admin"
            element={
              <AdminRoute>
                <PageBoundary>
                  <AdminView />
                </PageBoundary>
              </AdminRoute>
            }
          />
          <Route path="*" element={<NotFound />} />
        </Route>
      </Routes>
    </>
  );
}
