import { useCases } from '../../../cases';

export interface ResumeCaseSelectProps {
  value: string;
  onChange: (caseId: string) => void;
  id?: string;
}

/** The cases the user may see, to add the folder to one of them. */
export function ResumeCaseSelect({ value, onChange, id }: ResumeCaseSelectProps) {
  const { data: cases } = useCases();
  return (
    <select
      id={id}
      aria-label="Case to add the folder to"
      value={value}
      onChange={(event) => onChange(event.target.value)}
      className="w-full rounded-md border border-hairline-input bg-kes-surface px-2.5 py-1.5 text-ui text-kes-ink"
    >
      <option value="">Select a case to resume…</option>
      {(cases ?? []).map((c) => (
        <option key={c.id} value={String(c.id)}>
          {`KES-${c.id} · ${c.case_caption || c.claimant_name || 'Unknown'}`}
        </option>
      ))}
    </select>
  );
}
