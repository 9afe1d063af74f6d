import {
  isMissingCell,
  provenanceLabel,
  provenanceTooltip,
  type DotColour,
  type ReportCellValue,
} from '../model';

export const DOT_COLOURS: Record<DotColour, string> = {
  accent: 'bg-accent',
  green: 'bg-granted',
  ink: 'bg-ink-500',
  violet: 'bg-violet-500',
  amber: 'bg-partial',
};

export function Dot({ colour }: { colour: DotColour }) {
  return (
    <span
      aria-hidden="true"
      className={`inline-block h-1.5 w-1.5 shrink-0 rounded-full ${DOT_COLOURS[colour]}`}
    />
  );
}

export interface ProvenanceDotProps {
  cell: ReportCellValue | undefined;
  requiresConfirmation?: boolean;
}

/**
 * Where a value came from, how sure it is, and whether an attorney still has to confirm it.
 * Kept to one or two plain elements: a long run brings many of them onto the page at once.
 */
export function ProvenanceDot({ cell, requiresConfirmation = false }: ProvenanceDotProps) {
  if (!cell || isMissingCell(cell) || !cell.provenance) return null;
  const kind = cell.provenance.source_kind;
  const tooltip = provenanceTooltip(cell);
  return (
    <>
      <span
        role="img"
        aria-label={tooltip || 'Source'}
        title={tooltip || undefined}
        className={`ml-1.5 inline-block h-1.5 w-1.5 rounded-full align-middle ${DOT_COLOURS[provenanceLabel(kind).colour]}`}
      />
      {requiresConfirmation && kind !== 'user_confirmed' && (
        <span className="ml-1 align-middle text-micro leading-none tracking-wide text-partial [font-variant-caps:all-small-caps] print:text-[6.5pt]">
          unconfirmed
        </span>
      )}
    </>
  );
}
