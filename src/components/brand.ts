// The product's own marks: its word, its violet and the face the marks are set in.
export const PRODUCT_WORD = 'velbrook';
export const BRAND_VIOLET = '#6D4AFF';
export const BRAND_FONT_STACK = "'Hanken Grotesk', 'Geist', system-ui, sans-serif";
