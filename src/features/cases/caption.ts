// Captions from the court feed often arrive in capitals ("ACME LLC V. BUILDERS CORP");
// they are shown title-cased, with the usual forms of LLC, Inc., Corp. and v.

const CAPITALS_SHARE = 0.7;

function mostlyCapitals(text: string): boolean {
  const letters = text.match(/[A-Za-z]/g)?.length ?? 0;
  const capitals = text.match(/[A-Z]/g)?.length ?? 0;
  return letters > 0 && capitals / letters > CAPITALS_SHARE;
}

// Only A-Z, digits and the underscore make words, so an accented letter separates them.
function titleCase(text: string): string {
  return text
    .toLowerCase()
    .replace(
      /(^|[^A-Za-z0-9_])([a-z])/g,
      (_m, before: string, letter: string) => before + letter.toUpperCase(),
    )
    .replace(/\bLlc\b/g, 'LLC')
    .replace(/\bInc\b(?!\.)/g, 'Inc.')
    .replace(/\bCorp\b(?!\.)/g, 'Corp.')
    .replace(/\bV\.\s/g, 'v. ')
    .replace(/\bVs\.\s/g, 'vs. ');
}

/** The display form of a case caption; "Unknown" when there is none. */
export function formatCaption(caption: string | null | undefined): string {
  if (caption === null || caption === undefined) return 'Unknown';
  const text = String(caption);
  if (text.trim() === '') return 'Unknown';
  if (mostlyCapitals(text)) return titleCase(text);
  const versus = text.indexOf(' v. ');
  if (versus > 0) {
    const before = text.slice(0, versus);
    if (mostlyCapitals(before)) return titleCase(before) + text.slice(versus);
  }
  return text;
}
