import { userColor } from './colors';
import { initials } from './initials';

const SIZES = {
  xs: { disc: 16, text: 8 },
  sm: { disc: 20, text: 9 },
  md: { disc: 32, text: 10 },
  lg: { disc: 44, text: 14 },
} as const;

export type AvatarSize = keyof typeof SIZES;

export interface UserAvatarProps {
  name?: string | null;
  email?: string | null;
  /** A palette slug; anything else draws the plain ink disc. */
  color?: string | null;
  size?: AvatarSize | (string & {});
  className?: string;
}

/** A round disc with the user's initials, in the user's palette colour when there is one. */
export function UserAvatar({ name, email, color, size = 'sm', className }: UserAvatarProps) {
  const swatch = userColor(color);
  const { disc, text } = Object.hasOwn(SIZES, size) ? SIZES[size as AvatarSize] : SIZES.sm;
  const title = swatch ? `${name || email || ''} · ${swatch.name}`.trim() : undefined;
  return (
    <span
      aria-hidden="true"
      title={title}
      className={[
        'inline-flex shrink-0 select-none items-center justify-center rounded-full font-semibold leading-none tracking-wider',
        swatch ? 'text-white' : 'bg-ink-900 text-ink-fill-foreground',
        className,
      ]
        .filter(Boolean)
        .join(' ')}
      style={{
        width: disc,
        height: disc,
        fontSize: text,
        ...(swatch ? { backgroundColor: swatch.hex } : {}),
      }}
    >
      {initials(name, email)}
    </span>
  );
}
