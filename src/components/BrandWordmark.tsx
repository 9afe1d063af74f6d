import { BRAND_FONT_STACK, BRAND_VIOLET, PRODUCT_WORD } from './brand';

export interface BrandWordmarkProps {
  /** Font size in pixels. */
  size?: number;
}

/** The product word with its violet full stop; not a link. */
export function BrandWordmark({ size = 14 }: BrandWordmarkProps) {
  return (
    <span
      className="font-bold tracking-[-0.045em] text-ink-900"
      style={{ fontFamily: BRAND_FONT_STACK, fontSize: size }}
    >
      {PRODUCT_WORD}
      <span style={{ color: BRAND_VIOLET }}>.</span>
    </span>
  );
}
