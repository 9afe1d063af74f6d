// Case folders that client organisations hand over for processing: the file check of a
// manifest, the processing estimate, and the seeded submissions in every status. File names
// are data only: stored files are keyed by submission and position, never by name.
import { SEED_NOW } from '../seed/casefiles.js';
import { fileKind } from './files.js';

export type SubmissionStatus = 'draft' | 'submitted' | 'approved' | 'rejected';

export interface SubmissionFileRow {
  name: string;
  size: number;
  content_type: string | null;
  flags: string[];
  /** Set once the file is stored. */
  r2_key?: string;
  bytes?: Uint8Array;
}

export interface SubmissionRow {
  id: number;
  org_id: number;
  created_by: string;
  case_caption: string | null;
  manifest: SubmissionFileRow[];
  status: SubmissionStatus;
  reject_reason: string | null;
  created_at: string;
  submitted_at: string | null;
  case_id: number | null;
}

export interface ManifestEntry {
  name: string;
  size: number;
  content_type: string | null;
}

const OVERSIZED_BYTES = 200 * 1024 * 1024;
// A flag the clients of this build have no label for, so they show it as it comes.
const ARCHIVE_EXTENSIONS = ['.zip', '.rar', '.7z'];

/** The server's warnings about each file of a manifest. */
export function flagManifest(entries: readonly ManifestEntry[]): SubmissionFileRow[] {
  const seen = new Map<string, number>();
  for (const e of entries) seen.set(e.name.toLowerCase(), (seen.get(e.name.toLowerCase()) ?? 0) + 1);
  return entries.map((e) => {
    const flags: string[] = [];
    const lower = e.name.toLowerCase();
    const kind = fileKind(e.name);
    if (e.size === 0) flags.push('empty');
    if (e.size > OVERSIZED_BYTES) flags.push('oversized');
    if (ARCHIVE_EXTENSIONS.some((ext) => lower.endsWith(ext))) flags.push('archive_not_expanded');
    else if (kind === null) flags.push('unsupported_type');
    if (kind === 'media') flags.push('media_no_extraction');
    if ((seen.get(lower) ?? 0) > 1) flags.push('duplicate_name');
    return { ...e, flags };
  });
}

const round2 = (n: number) => Math.round(n * 100) / 100;

/** Arithmetic over the manifest: a per-file and per-megabyte rate, never a quote. */
export function costEstimate(manifest: readonly SubmissionFileRow[]) {
  const analysed = manifest.filter(
    (f) => f.size > 0 && fileKind(f.name) !== null && fileKind(f.name) !== 'media',
  );
  const megabytes = analysed.reduce((sum, f) => sum + f.size, 0) / (1024 * 1024);
  const low = round2(analysed.length * 0.04 + megabytes * 0.002);
  return {
    cost_usd_low: low,
    cost_usd_high: round2(low * 2.5 + analysed.length * 0.01),
    duration_minutes: [
      Math.max(1, Math.ceil(analysed.length / 20)),
      Math.max(2, Math.ceil(analysed.length / 6)),
    ],
    disclaimer: 'arithmetic over the manifest, not a quote',
  };
}

export function storedKey(submissionId: number, index: number): string {
  return `submissions/${submissionId}/${index + 1}`;
}

/** What the client sees of a submission: never the stored bytes. */
export function submissionView(s: SubmissionRow) {
  return {
    id: s.id,
    case_caption: s.case_caption,
    manifest: s.manifest.map(({ bytes: _bytes, ...entry }) => entry),
    file_count: s.manifest.length,
    total_bytes: s.manifest.reduce((sum, f) => sum + f.size, 0),
    cost_estimate: costEstimate(s.manifest),
    status: s.status,
    reject_reason: s.reject_reason,
    created_at: s.created_at,
    submitted_at: s.submitted_at,
    case_id: s.case_id,
  };
}

const at = (daysBefore: number) => new Date(SEED_NOW - daysBefore * 86_400_000).toISOString();
const pdf = (text: string) => new TextEncoder().encode(`%PDF-1.4\n% ${text}\n`);

function seedFiles(id: number, entries: ManifestEntry[], stored: number): SubmissionFileRow[] {
  return flagManifest(entries).map((f, index) =>
    index < stored && f.size > 0 ? { ...f, r2_key: storedKey(id, index), bytes: pdf(f.name) } : f,
  );
}

/** One submission in every status, from the client organisations of the seed users. */
export function seedSubmissions(): SubmissionRow[] {
  const base = { created_by: 'u-attorney', org_id: 1, reject_reason: null, case_id: null };
  return [
    {
      ...base,
      id: 1,
      case_caption: 'Alvarez v. Bridgeview Towers',
      manifest: seedFiles(
        1,
        [
          { name: 'Incident Report.pdf', size: 48_213, content_type: 'application/pdf' },
          { name: 'Site Photos.zip', size: 5_242_880, content_type: 'application/zip' },
          { name: 'Medical Records.pdf', size: 1_310_720, content_type: 'application/pdf' },
        ],
        2,
      ),
      status: 'submitted',
      created_at: at(3),
      submitted_at: at(2),
    },
    {
      ...base,
      id: 2,
      case_caption: null,
      manifest: seedFiles(
        2,
        [
          { name: 'Complaint.pdf', size: 204_800, content_type: 'application/pdf' },
          { name: 'Bill of Particulars.pdf', size: 96_000, content_type: 'application/pdf' },
        ],
        2,
      ),
      status: 'submitted',
      created_at: at(1),
      submitted_at: at(1),
    },
    {
      ...base,
      id: 3,
      case_caption: 'Draft — Okafor scaffold fall',
      manifest: seedFiles(3, [{ name: 'Notes.docx', size: 12_000, content_type: null }], 0),
      status: 'draft',
      created_at: at(5),
      submitted_at: null,
    },
    {
      ...base,
      id: 4,
      case_caption: 'Nguyen v. Harbor Crane',
      manifest: seedFiles(4, [{ name: 'Summons.pdf', size: 64_000, content_type: 'application/pdf' }], 1),
      status: 'approved',
      created_at: at(9),
      submitted_at: at(9),
      case_id: 12,
    },
    {
      ...base,
      id: 5,
      case_caption: 'Petrov ladder claim',
      manifest: seedFiles(5, [{ name: 'Deposition.mp4', size: 73_400_320, content_type: 'video/mp4' }], 1),
      status: 'rejected',
      reject_reason: 'Only a video was sent; please add the incident report and the complaint.',
      created_at: at(7),
      submitted_at: at(6),
    },
    {
      ...base,
      id: 6,
      created_by: 'u-attorney2',
      org_id: 2,
      case_caption: 'Moreau v. Eastline Builders',
      manifest: seedFiles(
        6,
        [{ name: 'Accident Report.pdf', size: 2_202_009, content_type: 'application/pdf' }],
        1,
      ),
      status: 'submitted',
      created_at: at(4),
      submitted_at: at(4),
    },
  ];
}
