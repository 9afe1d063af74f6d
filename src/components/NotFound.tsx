import { Link, useLocation } from 'react-router';

export function NotFound() {
  const { pathname } = useLocation();
  return (
    <div className="flex h-full w-full flex-col items-center justify-center gap-3 p-8 text-center">
      <h1 className="text-title font-semibold text-ink-900">404 — Page not found</h1>
      <p className="font-mono text-mono-sm break-all text-ink-600">{pathname}</p>
      <Link to="/cases" className="text-ui text-accent underline">
        Back to cases
      </Link>
    </div>
  );
}
