import { USER_COLORS } from './colors';
import { IconSet } from './icons';

export interface ColorSwatchesProps {
  /** The slug shown as chosen; none when null. */
  value: string | null;
  /** The pressed slug, or null when the chosen swatch is pressed again. */
  onChange: (slug: string | null) => void;
  disabled?: boolean;
  className?: string;
}

/** The palette as a radio group labelled "Your color"; pressing the chosen swatch again clears it. */
export function ColorSwatches({ value, onChange, disabled = false, className = '' }: ColorSwatchesProps) {
  return (
    <div role="radiogroup" aria-label="Your color" className={`grid grid-cols-10 gap-1.5 ${className}`}>
      {USER_COLORS.map((swatch) => {
        const chosen = swatch.slug === value;
        return (
          <button
            key={swatch.slug}
            type="button"
            role="radio"
            aria-checked={chosen}
            aria-label={swatch.name}
            title={swatch.name}
            disabled={disabled}
            onClick={() => onChange(chosen ? null : swatch.slug)}
            className={`flex aspect-square items-center justify-center rounded-full focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-accent disabled:cursor-wait disabled:opacity-60 ${
              chosen ? 'ring-2 ring-ink-900 ring-offset-2 ring-offset-bg' : ''
            }`}
            style={{ backgroundColor: swatch.hex }}
          >
            {chosen && <IconSet.Check aria-hidden="true" className="h-3.5 w-3.5 text-white" />}
          </button>
        );
      })}
    </div>
  );
}
