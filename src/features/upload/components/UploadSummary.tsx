import { typeLabel } from '../../documents';
import { BOX_TONES, panelButtonClass, panelPrimaryButtonClass } from '../../pipeline/components';
import {
  OUTCOME_MARKS,
  batchTitle,
  batchTone,
  canUploadUpdatedVersion,
  uploadItemStatusText,
  type UploadItem,
} from '../model';
import { UploadItemIcon } from './UploadItemIcon';

export interface UploadSummaryProps {
  items: readonly UploadItem[];
  batchMessage: string | null;
  autoDismissing: boolean;
  onUpdatedVersion: (key: string) => void;
  /** Files that did not go through and may be sent again. */
  failedToSend: number;
  onRetryFailed: () => void;
  onViewExisting: (documentId: number) => void;
  onReset: () => void;
}

function updatedVersionLabel(item: UploadItem): string {
  return item.overwriteError ? 'Retry Updated Version' : 'Upload as Updated Version';
}

function SingleItem({ item }: { item: UploadItem }) {
  const result = item.result;
  const rows: [string, string][] = [];
  if (result?.document_id !== undefined) rows.push(['Document', `#${result.document_id}`]);
  if (result?.ai_doc_class) rows.push(['Classified as', typeLabel(result.ai_doc_class)]);
  if (typeof result?.text_extracted === 'boolean')
    rows.push(['OCR', result.text_extracted ? 'Text extracted' : 'No text — may need re-extraction']);
  rows.push(['File', item.name]);
  if (item.status === 'skipped' && result?.existing_document_id !== undefined)
    rows.push([
      'Matches',
      `#${result.existing_document_id}${result.existing_filename ? ` — ${result.existing_filename}` : ''}`,
    ]);
  return (
    <>
      <dl className="grid grid-cols-[auto_1fr] gap-x-3 gap-y-0.5 text-meta">
        {rows.map(([label, value]) => (
          <div key={label} className="contents">
            <dt className="text-kes-muted">{label}</dt>
            <dd className="min-w-0 break-words text-kes-ink">{value}</dd>
          </div>
        ))}
      </dl>
      {item.status !== 'success' && item.detail && <p className="text-meta text-kes-ink">{item.detail}</p>}
    </>
  );
}

/** The finished batch: what became of each file, and what can be done next. */
export function UploadSummary({
  items,
  batchMessage,
  autoDismissing,
  onUpdatedVersion,
  failedToSend,
  onRetryFailed,
  onViewExisting,
  onReset,
}: UploadSummaryProps) {
  if (items.length === 0) {
    return (
      <div role="status" className={`space-y-2 rounded-lg border px-4 py-3 ${BOX_TONES.red}`}>
        <p className="text-ui font-semibold text-kes-ink">Upload failed</p>
        {batchMessage && <p className="text-meta text-kes-ink">{batchMessage}</p>}
        <button type="button" className={panelButtonClass} onClick={onReset}>
          Try again
        </button>
      </div>
    );
  }
  const single = items.length === 1 ? items[0]! : null;
  const anyError = items.some((item) => item.status === 'error');
  const existing = single?.status === 'skipped' ? single.result?.existing_document_id : undefined;
  return (
    <div role="status" className={`space-y-2 rounded-lg border px-4 py-3 ${BOX_TONES[batchTone(items)]}`}>
      <p className="text-ui font-semibold text-kes-ink">{batchTitle(items)}</p>
      {single ? (
        <SingleItem item={single} />
      ) : (
        <ul aria-label="Files" className="space-y-1 text-meta">
          {items.map((item) => (
            <li key={item.key} className="flex flex-wrap items-center gap-x-2 gap-y-1">
              <UploadItemIcon status={item.status} />
              <span className="font-semibold text-kes-ink">{OUTCOME_MARKS[item.status]}</span>
              <span className="min-w-0 break-words text-kes-ink">
                {item.name} — {uploadItemStatusText(item)}
              </span>
              {canUploadUpdatedVersion(item) && (
                <button type="button" className={panelButtonClass} onClick={() => onUpdatedVersion(item.key)}>
                  {updatedVersionLabel(item)}
                </button>
              )}
            </li>
          ))}
        </ul>
      )}
      <div className="flex flex-wrap items-center gap-2 pt-1">
        {single && canUploadUpdatedVersion(single) && (
          <button
            type="button"
            className={panelPrimaryButtonClass}
            onClick={() => onUpdatedVersion(single.key)}
          >
            {updatedVersionLabel(single)}
          </button>
        )}
        {failedToSend > 0 && (
          <button type="button" className={panelPrimaryButtonClass} onClick={onRetryFailed}>
            {failedToSend === 1 ? 'Retry failed upload' : `Retry ${failedToSend} failed uploads`}
          </button>
        )}
        {existing !== undefined && (
          <button type="button" className={panelButtonClass} onClick={() => onViewExisting(existing)}>
            View existing
          </button>
        )}
        <button type="button" className={panelButtonClass} onClick={onReset}>
          {anyError ? 'Try again' : 'Upload another'}
        </button>
        {autoDismissing && <span className="text-small text-kes-muted">Auto-dismissing…</span>}
      </div>
    </div>
  );
}
