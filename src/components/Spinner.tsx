import { IconSet } from './icons';

export function Spinner({ className = 'h-3.5 w-3.5' }: { className?: string }) {
  return <IconSet.Loader2 aria-hidden="true" className={`${className} shrink-0 animate-spin`} />;
}
