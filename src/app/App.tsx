import { useEffect } from 'react';
import { Route, Routes } from 'react-router';
import { applyServerTheme, getPrefs } from '../theme';

/** The signed-in application: the server's theme choice wins, then the routed pages show. */
export function App() {
  useEffect(() => {
    // Without a readable preference object the locally stored theme simply stays.
    getPrefs()
      .then(applyServerTheme)
      .catch(() => {});
  }, []);

  return (
    <Routes>
      <Route path="*" element={null} />
    </Routes>
  );
}
