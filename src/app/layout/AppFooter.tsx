import { BrandWordmark } from '../../components/BrandWordmark';
import { FOOTER_VERSION } from './chrome';

export function AppFooter() {
  return (
    <footer className="hidden h-9 shrink-0 items-center gap-3 border-t border-hairline-pane bg-bg px-6 text-mono-xs text-ink-500 md:flex">
      <BrandWordmark size={12} />
      <span>Patent Pending</span>
      <span className="ml-auto rounded-full border border-hairline-pane px-2 py-0.5 font-mono text-badge">
        {FOOTER_VERSION}
      </span>
    </footer>
  );
}
