import { useEffect, useId, useMemo, useRef, useState } from 'react';
import { IconSet } from '../../../../components/icons';
import {
  assertionText,
  citationPassage,
  locatorConfidenceText,
  receiptWhereChips,
  sourceLocatorOf,
  traceStatusLabel,
  type EvidenceCitation,
} from '../../evidence';
import type { HighlightStatus } from '../../highlightStatus';
import { readReceipt, receiptGridRows, receiptStatus } from '../../receipt';
import { AuditTrail } from './AuditTrail';
import { LocationChips } from './LocationChips';
import { ReceiptPassageBlock, ReceiptStatusLine } from './ReceiptPassage';
import { ReceiptQualityGrid } from './ReceiptQualityGrid';
import { useReceiptText } from './useReceiptText';

export interface CitationReceiptProps {
  documentId: number;
  citation: EvidenceCitation | null;
  pdfHighlightStatus: HighlightStatus;
  /** Beside the preview, else below it. */
  beside: boolean;
  /** The most height it takes below the preview, in pixels. */
  stackedMaxHeight: number | null;
}

const LABEL = 'text-kicker font-semibold tracking-wide text-kes-muted uppercase';

/**
 * Where the cited evidence lies and how far it can be trusted, beside (or below) the preview:
 * opened from a collapsed strip, collapsed again for every new document or citation.
 */
export function CitationReceipt(props: CitationReceiptProps) {
  const { citation } = props;
  if (!citation || (citationPassage(citation) === '' && !sourceLocatorOf(citation))) return null;
  return <Receipt {...props} citation={citation} />;
}

function Receipt({
  documentId,
  citation,
  pdfHighlightStatus,
  beside,
  stackedMaxHeight,
}: CitationReceiptProps & { citation: EvidenceCitation }) {
  const [openFor, setOpenFor] = useState<{ documentId: number; citation: unknown } | null>(null);
  const open = openFor?.documentId === documentId && openFor.citation === citation;
  // After the reader opens or closes it, the focus goes to the button that turns it back.
  const toggled = useRef(false);
  const showButton = useRef<HTMLButtonElement>(null);
  const collapseButton = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    if (!toggled.current) return;
    toggled.current = false;
    (open ? collapseButton : showButton).current?.focus();
  }, [open]);
  const toggle = (next: boolean) => {
    toggled.current = true;
    setOpenFor(next ? { documentId, citation } : null);
  };

  const whereId = useId();
  const load = useReceiptText(documentId);
  // The text may be megabytes long: aligned once per text and citation, not on every render.
  const reading = useMemo(() => readReceipt(citation, load.text), [citation, load.text]);
  const chips = useMemo(() => receiptWhereChips(citation, documentId), [citation, documentId]);
  const rows = useMemo(
    () => receiptGridRows(citation, reading, pdfHighlightStatus),
    [citation, reading, pdfHighlightStatus],
  );

  if (!open)
    return (
      <aside
        aria-label="Citation receipt"
        className={`flex shrink-0 border-kes-border-subtle bg-kes-surface-muted ${
          beside ? 'w-10 flex-col items-center border-l py-2' : 'h-9 items-center border-t px-3'
        }`}
      >
        <button
          ref={showButton}
          type="button"
          aria-label="Show evidence"
          onClick={() => toggle(true)}
          className={`flex items-center gap-1.5 rounded-md px-1.5 py-1 text-small font-medium text-kes-ink hover:bg-bg-hover ${
            beside ? '[writing-mode:vertical-rl]' : ''
          }`}
        >
          <IconSet.Receipt aria-hidden="true" className="h-3.5 w-3.5" />
          Receipt
        </button>
      </aside>
    );

  const claim = assertionText(citation).trim();
  const locatorConfidence = locatorConfidenceText(citation);
  return (
    <aside
      aria-label="Citation receipt"
      style={beside ? { width: 'clamp(300px, 32%, 360px)' } : { maxHeight: stackedMaxHeight ?? undefined }}
      className={`flex shrink-0 flex-col gap-3 overflow-y-auto border-kes-border-subtle bg-kes-surface p-3 ${
        beside ? 'border-l' : 'w-full border-t'
      }`}
    >
      <header className="flex items-start gap-2">
        <div className="min-w-0 flex-1">
          <h3 className="text-ui font-semibold text-kes-ink">Citation Receipt</h3>
          <p className="text-small text-kes-muted">{traceStatusLabel(citation)}</p>
        </div>
        <button
          ref={collapseButton}
          type="button"
          aria-label="Collapse citation receipt"
          onClick={() => toggle(false)}
          className="rounded-md p-1 text-kes-muted hover:bg-bg-hover"
        >
          <IconSet.ChevronsRight aria-hidden="true" className={`h-4 w-4 ${beside ? '' : 'rotate-90'}`} />
        </button>
      </header>
      <section aria-labelledby={whereId} className="flex flex-col gap-2">
        <h4 id={whereId} className={LABEL}>
          Where to find it
        </h4>
        <LocationChips chips={chips} />
        <ReceiptQualityGrid rows={rows} />
      </section>
      {claim && (
        <section className="flex flex-col gap-1">
          <h4 className={LABEL}>Checked claim</h4>
          <p className="text-small text-kes-ink">{claim}</p>
        </section>
      )}
      <ReceiptPassageBlock reading={reading} />
      {locatorConfidence && <p className="text-small text-kes-muted">{locatorConfidence}</p>}
      <ReceiptStatusLine status={receiptStatus(citation, reading, load)} />
      <AuditTrail citation={citation} />
    </aside>
  );
}
