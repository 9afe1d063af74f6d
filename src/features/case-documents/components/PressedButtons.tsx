import { pressedClass } from './styles';

export interface PressedButtonsProps<T extends string> {
  label: string;
  options: readonly (readonly [T, string])[];
  current: T;
  onChange: (value: T) => void;
}

/** A row of buttons of which the current one is pressed. */
export function PressedButtons<T extends string>({
  label,
  options,
  current,
  onChange,
}: PressedButtonsProps<T>) {
  return (
    <div role="group" aria-label={label} className="inline-flex rounded-md border border-kes-border p-0.5">
      {options.map(([value, text]) => (
        <button
          key={value}
          type="button"
          aria-pressed={value === current}
          onClick={() => onChange(value)}
          className={`rounded px-2.5 py-1 text-small font-medium ${pressedClass(value === current)}`}
        >
          {text}
        </button>
      ))}
    </div>
  );
}
