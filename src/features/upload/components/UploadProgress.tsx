import { memo } from 'react';
import { PanelSpinner } from '../../pipeline/components';
import { countNoun, countUploadOutcomes, uploadItemStatusText, type UploadItem } from '../model';
import { UploadItemIcon } from './UploadItemIcon';

// A change of one item leaves the others' objects as they were, so only its own line draws
// again: a folder of hundreds of files changes one line many times a second.
const UploadProgressLine = memo(function UploadProgressLine({ item }: { item: UploadItem }) {
  return (
    <li className="flex items-start gap-2 text-meta">
      <UploadItemIcon status={item.status} />
      <div className="min-w-0 flex-1">
        <p className="truncate font-medium text-kes-ink">{item.name}</p>
        <p className="text-kes-muted">{uploadItemStatusText(item)}</p>
        {item.status === 'uploading' && (
          <div
            role="progressbar"
            aria-label={`Uploading ${item.name}`}
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={item.progress}
            className="mt-1 h-1.5 overflow-hidden rounded-full bg-hairline-track"
          >
            <div className="h-full rounded-full bg-accent" style={{ width: `${item.progress}%` }} />
          </div>
        )}
        {item.status === 'processing' && (
          <p className="text-mono-xs text-kes-muted">
            Running OCR and classification — large files can take several minutes
          </p>
        )}
      </div>
    </li>
  );
});

/** The batch while it runs: one line per file, with its progress. */
export function UploadProgress({ items }: { items: readonly UploadItem[] }) {
  const { finished } = countUploadOutcomes(items);
  return (
    <div className="space-y-2">
      <p aria-live="polite" className="flex items-center gap-2 text-ui font-semibold text-kes-ink">
        <PanelSpinner className="h-4 w-4" />
        {items.length === 1
          ? 'Uploading document…'
          : `Uploading ${countNoun(items.length, 'document')} — ${finished} of ${items.length} done`}
      </p>
      <ul aria-label="Files" className="space-y-1.5">
        {items.map((item) => (
          <UploadProgressLine key={item.key} item={item} />
        ))}
      </ul>
    </div>
  );
}
