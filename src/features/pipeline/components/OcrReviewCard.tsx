import { Link } from 'react-router';
import { displayTypeKey, operationalStateBadge, typeLabel } from '../../documents';
import { type OcrReviewItem } from '../model';
import { panelButtonClass } from './parts';
import { RowButton } from './WorkbenchControls';
import { ConfidenceBar } from './ConfidenceBar';

export interface OcrReviewCardProps {
  item: OcrReviewItem;
  busy: boolean;
  onView: (documentId: number) => void;
  onDecide: (documentId: number, approved: boolean) => void;
}

/** The type the card confirms: as everywhere, a confirmed type, else the current one, else the classifier's. */
export const reviewType = (item: OcrReviewItem) => displayTypeKey(item);

export function OcrReviewCard({ item, busy, onView, onDecide }: OcrReviewCardProps) {
  const badge = operationalStateBadge(item.operational_state);
  const id = item.document_id;
  const name = `Document #${id}`;
  return (
    <li className="flex flex-col gap-2 rounded-lg border border-kes-border-subtle p-3 text-meta">
      <div className="flex flex-wrap items-center gap-2">
        <span className="font-medium text-kes-ink">{name}</span>
        {badge && (
          <span
            data-operational-state={item.operational_state}
            className={`rounded-full px-2 py-0.5 text-caption font-medium ${badge.className}`}
          >
            {badge.label}
          </span>
        )}
      </div>
      <p className="text-kes-muted">
        Case {item.case_id} · {typeLabel(reviewType(item))}
      </p>
      {item.extraction_summary && <p className="line-clamp-3 text-kes-ink">{item.extraction_summary}</p>}
      {item.ocr_confidence !== null && item.ocr_confidence !== undefined && (
        <p className="flex items-center gap-2 text-kes-muted">
          OCR confidence:
          <ConfidenceBar value={item.ocr_confidence} label={`OCR confidence of ${name}`} />
        </p>
      )}
      <div className="flex flex-wrap gap-2">
        <Link to={`/cases/${item.case_id}?tab=Documents`} className={panelButtonClass}>
          Open case
        </Link>
        <RowButton onClick={() => onView(id)} label={`View ${name}`}>
          View
        </RowButton>
        <RowButton onClick={() => onDecide(id, true)} disabled={busy} label={`Approve ${name}`}>
          Approve
        </RowButton>
        <RowButton onClick={() => onDecide(id, false)} disabled={busy} label={`Reject ${name}`}>
          Reject
        </RowButton>
      </div>
    </li>
  );
}
