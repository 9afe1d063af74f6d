import { Link } from 'react-router';
import { BRAND_FONT_STACK, BRAND_VIOLET, PRODUCT_WORD } from './brand';

export interface BrandMarkProps {
  /** Shown upper case beside the word, from 640 px of width. */
  context?: string;
}

/** The tile, the product word and the context word, as a link home. */
export function BrandMark({ context = 'INTELLIGENCE' }: BrandMarkProps) {
  return (
    <Link to="/" className="inline-flex items-center gap-[9px] no-underline">
      <span
        aria-hidden="true"
        className="inline-flex h-[17px] w-[17px] items-center justify-center rounded-[4px] bg-ink-900 text-small leading-none font-bold tracking-tight text-ink-fill-foreground"
        style={{ fontFamily: BRAND_FONT_STACK }}
      >
        {PRODUCT_WORD.charAt(0)}
        <span style={{ color: BRAND_VIOLET }}>.</span>
      </span>
      <span
        className="text-lead leading-none font-bold tracking-[-0.045em] text-ink-900"
        style={{ fontFamily: BRAND_FONT_STACK }}
      >
        {PRODUCT_WORD}
      </span>
      <span className="hidden font-mono text-micro leading-none tracking-[0.14em] text-ink-500 uppercase sm:inline">
        {context}
      </span>
    </Link>
  );
}
