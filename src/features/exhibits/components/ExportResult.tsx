import { useEffect, useRef, useState } from 'react';
import { IconSet } from '../../../components/icons';
import { readyLine, type ExhibitExportJob } from '../model';

const COPIED_MS = 2000;

function CopyShareLink({ url }: { url: string }) {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const copy = () =>
    navigator.clipboard?.writeText(url).then(
      () => {
        clearTimeout(timer.current);
        setCopied(true);
        timer.current = setTimeout(() => setCopied(false), COPIED_MS);
      },
      // A refused copy leaves the link on screen to copy by hand.
      () => undefined,
    );
  return (
    <button
      type="button"
      onClick={() => void copy()}
      className="inline-flex shrink-0 items-center gap-1 rounded border border-kes-border px-1.5 py-0.5 text-caption hover:bg-bg-hover"
    >
      {copied ? (
        <IconSet.Check aria-hidden="true" className="h-3 w-3 text-granted" />
      ) : (
        <IconSet.Copy aria-hidden="true" className="h-3 w-3" />
      )}
      Copy share link
    </button>
  );
}

/** The finished export: its download, its share link and what was left out. */
export function ExportResult({ job }: { job: ExhibitExportJob }) {
  const skipped = Array.isArray(job.skipped) ? job.skipped : [];
  return (
    <div role="status" className="flex flex-col gap-1.5 rounded-md bg-bg-muted p-2 text-small">
      <p className="font-medium text-granted">{readyLine(job)}</p>
      {job.download_url && (
        <a
          href={job.download_url}
          target="_blank"
          rel="noopener noreferrer"
          referrerPolicy="no-referrer"
          className="inline-flex items-center gap-1 self-start text-kes-accent underline"
        >
          <IconSet.Download aria-hidden="true" className="h-3.5 w-3.5" />
          Download
        </a>
      )}
      {job.share_url && (
        <div className="flex items-center gap-1.5">
          <span className="min-w-0 flex-1 truncate font-mono text-caption" title={job.share_url}>
            {job.share_url}
          </span>
          <CopyShareLink url={job.share_url} />
        </div>
      )}
      <p className="text-caption text-kes-muted">Share link expires in 2 days.</p>
      {skipped.length > 0 && (
        <div className="text-mono-xs">
          <p className="font-medium text-partial">Skipped {skipped.length}:</p>
          <ul>
            {skipped.map((s, index) => (
              <li key={`${String(s.document_id)}-${index}`}>
                {s.filename || `Document #${String(s.document_id ?? '')}`} — {s.reason ?? ''}
              </li>
            ))}
          </ul>
        </div>
      )}
    </div>
  );
}
