import { useEffect, useRef } from 'react';
import { IconSet } from '../../../components/icons';

export interface DocumentSearchBoxProps {
  value: string;
  onChange: (value: string) => void;
  matchCount: number;
  totalCount: number;
  placeholder?: string;
}

/**
 * The search field. Its text lives in the address, whose updates render in the background
 * and may arrive a few keystrokes late, so the field keeps what was typed and takes the
 * address's text only when it is none of the texts it sent (back and forward, a hand-off).
 */
export function DocumentSearchBox({
  value,
  onChange,
  matchCount,
  totalCount,
  placeholder = 'Search documents by name, type, or ID…',
}: DocumentSearchBoxProps) {
  const input = useRef<HTMLInputElement>(null);
  const sent = useRef<string[]>([]);
  useEffect(() => {
    const field = input.current;
    if (!field) return;
    const own = sent.current.lastIndexOf(value);
    if (field.value === value || own < 0) {
      sent.current = [];
      field.value = value;
    } else sent.current.splice(0, own + 1);
  }, [value]);
  return (
    <div className="flex items-center gap-2">
      {/* Beside the viewer the column is narrow: a smaller face, no icon (the placeholder says
          "Search") and slimmer insets keep the placeholder whole, beside the room both engines
          keep for the clear button even while the field is empty. */}
      <label className="flex min-w-0 flex-1 items-center gap-2 rounded-md border border-kes-border bg-kes-surface px-2.5 py-1.5 @max-lg:pr-1 @max-lg:pl-1.5">
        <IconSet.Search aria-hidden="true" className="h-3.5 w-3.5 shrink-0 text-kes-muted @max-lg:hidden" />
        <input
          ref={input}
          type="search"
          aria-label="Search documents"
          defaultValue={value}
          placeholder={placeholder}
          onBlur={(event) => {
            if (event.target.value === value) sent.current = [];
          }}
          onChange={(event) => {
            sent.current.push(event.target.value);
            onChange(event.target.value);
          }}
          className="min-w-0 flex-1 bg-transparent text-ui text-kes-ink placeholder:text-kes-muted @max-lg:text-small"
        />
      </label>
      {value.trim() !== '' && (
        <span className="shrink-0 text-small text-kes-muted">
          {matchCount} of {totalCount}
        </span>
      )}
    </div>
  );
}
