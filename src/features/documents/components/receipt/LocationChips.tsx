/** Places in the document, one chip each: pages, Bates range, chunk, text lines. */
export function LocationChips({ chips }: { chips: readonly string[] }) {
  return (
    <ul className="flex flex-wrap gap-1">
      {chips.map((chip) => (
        <li
          key={chip}
          className="rounded border border-kes-border-subtle bg-bg-muted px-1.5 py-0.5 font-mono text-caption text-kes-ink"
        >
          {chip}
        </li>
      ))}
    </ul>
  );
}
