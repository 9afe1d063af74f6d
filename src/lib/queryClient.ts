// The page's one server-state cache. It sets no options of its own, so every query and
// mutation runs with the library's defaults unless it sets its own.
import { QueryClient } from '@tanstack/react-query';

export const queryClient = new QueryClient();
