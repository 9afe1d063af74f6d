import type { StatusTone } from '../model';
import type { AcquisitionNotice } from '../notice';
import { Spinner } from '../../../components/Spinner';
import { BOX_TONES, buttonClass } from './tones';

export interface DocketAcquisitionNoticeProps {
  notice: AcquisitionNotice | null;
  onDismiss: () => void;
}

function heading(notice: AcquisitionNotice): string {
  if (notice.status === 'error') return 'Docket acquisition failed';
  if (notice.status === 'complete') return 'Docket document acquired';
  return notice.mode === 'order' ? 'Fetching document from UniCourt' : 'Downloading docket document';
}

function text(notice: AcquisitionNotice): string {
  if (notice.status === 'error') return notice.message ?? '';
  if (notice.status === 'complete')
    return `Kestrin stored the PDF${notice.documentId !== null ? ` as document #${notice.documentId}` : ''} and completed document intelligence. It is ready to read and query.`;
  if (notice.message) return notice.message;
  return notice.mode === 'order'
    ? 'UniCourt is retrieving this from the court. The durable workflow will continue if you leave this page.'
    : 'Kestrin is downloading, storing, and indexing this document now.';
}

export function DocketAcquisitionNotice({ notice, onDismiss }: DocketAcquisitionNoticeProps) {
  if (!notice) return null;
  const tone: StatusTone =
    notice.status === 'error' ? 'red' : notice.status === 'complete' ? 'green' : 'accent';
  const working = notice.status === 'working';
  return (
    <section
      aria-label={heading(notice)}
      aria-live="polite"
      className={`flex items-start gap-3 rounded-md border px-3 py-2.5 ${BOX_TONES[tone]}`}
    >
      {working && <Spinner className="mt-0.5 h-4 w-4" />}
      <div className="min-w-0 flex-1">
        <h3 className="text-ui font-semibold text-kes-ink">{heading(notice)}</h3>
        <p className="text-meta text-kes-ink">{text(notice)}</p>
        <p className="mt-0.5 text-small text-kes-muted">{notice.title}</p>
      </div>
      {!working && (
        <button type="button" className={buttonClass} onClick={onDismiss}>
          Dismiss
        </button>
      )}
    </section>
  );
}
