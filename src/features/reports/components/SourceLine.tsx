/** "Source: …" under a report's title, when the template says where its data comes from. */
export function SourceLine({ summary }: { summary: string | undefined }) {
  if (!summary) return null;
  return <p className="mt-1 text-meta text-ink-500">Source: {summary}</p>;
}
