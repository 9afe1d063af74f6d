import { QueryClientProvider } from '@tanstack/react-query';
import { BrowserRouter } from 'react-router';
import { ToastHost } from '../components/toast';
import { queryClient } from '../lib/queryClient';
import { App } from './App';

/**
 * The boot tree. The sign-in gates wrap `App` where it stands, inside the router; the toast
 * host stays their sibling so that toasts raised before sign-in show as well.
 */
export function Root() {
  return (
    <QueryClientProvider client={queryClient}>
      <BrowserRouter>
        <App />
        <ToastHost />
      </BrowserRouter>
    </QueryClientProvider>
  );
}
