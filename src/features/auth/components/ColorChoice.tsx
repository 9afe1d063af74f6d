import { USER_COLORS } from '../../../components/colors';
import { IconSet } from '../../../components/icons';

export interface ColorChoiceProps {
  value: string | null;
  /** The chosen slug, or null when the chosen swatch is pressed again. */
  onChange: (slug: string | null) => void;
}

/** The palette as a radio group; pressing the chosen swatch again clears the choice. */
export function ColorChoice({ value, onChange }: ColorChoiceProps) {
  return (
    <fieldset className="mt-5">
      <legend className="text-[13px] font-medium">
        Pick your color <span className="font-normal text-ink-500">(optional)</span>
      </legend>
      <p className="mt-1 text-[12.5px] text-ink-600">
        Everything you add to a case file is signed in your color, so the team can see your work at a glance.
      </p>
      <div role="radiogroup" aria-label="Your color" className="mt-3 grid grid-cols-10 gap-1.5">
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
              onClick={() => onChange(chosen ? null : swatch.slug)}
              className={`flex aspect-square items-center justify-center rounded-full focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-accent ${
                chosen ? 'ring-2 ring-ink-900 ring-offset-2 ring-offset-bg' : ''
              }`}
              style={{ backgroundColor: swatch.hex }}
            >
              {chosen && <IconSet.Check aria-hidden="true" className="h-3.5 w-3.5 text-white" />}
            </button>
          );
        })}
      </div>
    </fieldset>
  );
}
