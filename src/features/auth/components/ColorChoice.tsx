import { ColorSwatches } from '../../../components/ColorSwatches';

export interface ColorChoiceProps {
  value: string | null;
  /** The chosen slug, or null when the chosen swatch is pressed again. */
  onChange: (slug: string | null) => void;
}

/** The palette as a radio group; pressing the chosen swatch again clears the choice. */
export function ColorChoice({ value, onChange }: ColorChoiceProps) {
  return (
    <fieldset className="mt-5">
      <legend className="text-ui font-medium">
        Pick your color <span className="font-normal text-ink-500">(optional)</span>
      </legend>
      <p className="mt-1 text-meta text-ink-600">
        Everything you add to a case file is signed in your color, so the team can see your work at a glance.
      </p>
      <ColorSwatches value={value} onChange={onChange} className="mt-3" />
    </fieldset>
  );
}
