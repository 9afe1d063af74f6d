import { useCases, type CaseSummary } from '../../cases';

export const caseOptionLabel = (c: Pick<CaseSummary, 'id' | 'case_caption' | 'claimant_name'>) =>
  `KES-${c.id} · ${c.case_caption || c.claimant_name || 'Unknown'}`;

/** "Case to update": the existing case the uploads are filed to. */
export function CaseToUpdate({ value, onChange }: { value: string; onChange: (caseId: string) => void }) {
  const cases = useCases();
  const list = cases.data ?? [];
  const chosen = value ? list.find((c) => String(c.id) === value) : undefined;
  return (
    <section className="flex flex-col gap-1.5 rounded-xl border border-kes-border-subtle bg-kes-surface p-4">
      <label htmlFor="pipeline-case-select" className="text-ui font-semibold text-kes-ink">
        Case to update
      </label>
      <p className="text-small text-kes-muted">Documents you upload will be filed to this existing case.</p>
      <select
        id="pipeline-case-select"
        value={value}
        onChange={(event) => onChange(event.target.value)}
        className="max-w-xl rounded-md border border-hairline-input bg-kes-surface px-2.5 py-1.5 text-ui text-kes-ink"
      >
        <option value="">Select a case…</option>
        {list.map((c) => (
          <option key={c.id} value={String(c.id)}>
            {caseOptionLabel(c)}
          </option>
        ))}
      </select>
      {value && (
        <p className="text-meta text-kes-accent">
          Updating {chosen ? caseOptionLabel(chosen) : `KES-${value}`}
        </p>
      )}
    </section>
  );
}
