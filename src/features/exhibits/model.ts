// The records of an exhibit export and the lettering of a basket.

export type ExportFormat = 'binder' | 'zip';

/** The case's current export job, as the basket remembers it. */
export interface ExportJobRef {
  jobId: string;
  format: ExportFormat;
}

export type ExportStatus = 'queued' | 'working' | 'completed' | 'failed' | 'expired';

export interface SkippedExhibit {
  document_id?: number | null;
  filename?: string | null;
  reason?: string | null;
}

/** What the export calls answer: a running job, or the finished result at once. */
export interface ExhibitExportJob {
  job_id?: string;
  status?: ExportStatus | string;
  format?: ExportFormat | string;
  error?: string | null;
  download_url?: string | null;
  share_url?: string | null;
  exhibit_count?: number | null;
  exhibits?: unknown[] | null;
  skipped?: SkippedExhibit[] | null;
}

export const TERMINAL_STATUSES: readonly string[] = ['completed', 'failed', 'expired'];

/** A, B, … Z, AA, AB …: the bijective base-26 numeral of the position plus one. */
export function exhibitLetter(index: number): string {
  let n = Math.floor(index) + 1;
  if (!(n >= 1)) return '';
  let letters = '';
  while (n > 0) {
    const digit = (n - 1) % 26;
    letters = String.fromCharCode(65 + digit) + letters;
    n = Math.floor((n - 1) / 26);
  }
  return letters;
}

/** How many exhibits a result holds, when it says. */
export function exhibitCount(job: ExhibitExportJob): number | null {
  if (typeof job.exhibit_count === 'number' && Number.isFinite(job.exhibit_count)) return job.exhibit_count;
  return Array.isArray(job.exhibits) ? job.exhibits.length : null;
}

/** "Export ready — 3 exhibits." */
export function readyLine(job: ExhibitExportJob): string {
  const n = exhibitCount(job);
  return n === null ? 'Export ready.' : `Export ready — ${n} exhibit${n === 1 ? '' : 's'}.`;
}

/** A document's name in the basket. */
export function exhibitName(
  doc: { filename?: unknown; original_filename?: unknown } | undefined,
  id: number,
): string {
  const name = [doc?.filename, doc?.original_filename].find((v) => typeof v === 'string' && v.trim());
  return (name as string | undefined) ?? `Document #${id}`;
}
