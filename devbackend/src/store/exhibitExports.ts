// Exhibit export jobs, run in time on the workflows' clock: queued for a moment, then assembling,
// then completed with a package (or failed, expired or still assembling, as the test control
// surface asked for the case's next export). Kept per state, so a reset forgets them.
import { randomBytes } from 'node:crypto';
import { assemblePackage, type ExportFormat, type Package } from './exhibitBinder.js';
import type { State } from './state.js';
import type { CaseRow, DocumentRow } from './types.js';

export const QUEUED_MS = 1000;
export const ASSEMBLE_MS = 3000;
/** How long the links of a finished export stay good. */
export const LINK_MS = 2 * 24 * 60 * 60 * 1000;

export type ExportEnd = 'completed' | 'failed' | 'expired' | 'stalled';

export interface ExportJob {
  id: string;
  caseId: number;
  format: ExportFormat;
  documentIds: number[];
  createdAt: number;
  end: ExportEnd;
  error: string | null;
  /** Assembled once, when the job is first read finished. */
  built: Promise<Package> | null;
}

interface ExportBook {
  jobs: ExportJob[];
  /** How the next export of a case ends, when a test said so. */
  nextEnd: Map<number, { end: ExportEnd; error: string | null }>;
}

const books = new WeakMap<State, ExportBook>();

function bookOf(state: State): ExportBook {
  let book = books.get(state);
  if (!book) {
    book = { jobs: [], nextEnd: new Map() };
    books.set(state, book);
  }
  return book;
}

export const clockOf = (state: State) => state.workflowClock ?? Date.now();

export function setNextExportEnd(state: State, caseId: number, end: ExportEnd, error: string | null): void {
  bookOf(state).nextEnd.set(caseId, { end, error });
}

export function startExport(
  state: State,
  c: CaseRow,
  documentIds: number[],
  format: ExportFormat,
): ExportJob {
  const book = bookOf(state);
  const outcome = book.nextEnd.get(c.id);
  book.nextEnd.delete(c.id);
  const job: ExportJob = {
    id: `exj_${randomBytes(9).toString('hex')}`,
    caseId: c.id,
    format,
    documentIds,
    createdAt: clockOf(state),
    end: outcome?.end ?? 'completed',
    error:
      outcome?.error ?? (outcome?.end === 'failed' ? 'The binder service stopped while assembling' : null),
    built: null,
  };
  book.jobs.push(job);
  return job;
}

export function findExport(state: State, caseId: number, id: string): ExportJob | null {
  return bookOf(state).jobs.find((job) => job.id === id && job.caseId === caseId) ?? null;
}

/** Where the job stands now. */
export function exportStatus(state: State, job: ExportJob): string {
  const elapsed = clockOf(state) - job.createdAt;
  if (elapsed < QUEUED_MS) return 'queued';
  if (elapsed < QUEUED_MS + ASSEMBLE_MS || job.end === 'stalled') return 'working';
  return job.end;
}

/** The job's package, assembled from the documents as they are when it is first asked for. */
export function exportPackage(state: State, c: CaseRow, job: ExportJob): Promise<Package> {
  if (!job.built) {
    const docs: (DocumentRow | undefined)[] = job.documentIds.map((id) =>
      state.documents.find((d) => d.id === id),
    );
    job.built = assemblePackage(c, docs, job.documentIds, job.format);
    // A failed assembly is not kept, so the next read tries again.
    job.built.catch(() => (job.built = null));
  }
  return job.built;
}

/** A finished job by its id alone, for its signed links. */
export function exportById(state: State, id: string): ExportJob | null {
  return bookOf(state).jobs.find((job) => job.id === id) ?? null;
}
