import { QueryClientProvider } from '@tanstack/react-query';
import { BrowserRouter } from 'react-router';
import { ToastHost } from '../components/toast';
import { TopGate } from '../features/auth/components';
import { IdentityProvider } from '../features/auth';
import { queryClient } from '../lib/queryClient';
import { App } from './App';
import { UserScope } from './UserScope';

/**
 * The boot tree. The gates decide between the set-up page, the sign-in page and the
 * application; the toast host stays their sibling so that toasts raised before sign-in show.
 */
export function Root() {
  return (
    <QueryClientProvider client={queryClient}>
      <BrowserRouter>
        <IdentityProvider>
          <UserScope>
            <TopGate>
              <App />
            </TopGate>
          </UserScope>
        </IdentityProvider>
        <ToastHost />
      </BrowserRouter>
    </QueryClientProvider>
  );
}
