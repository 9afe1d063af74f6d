// The files, notes, thread, docket and analyses behind each demo case, drawn deterministically
// from the pools in portfolio.json. Document text is kept per page; the PDFs are rendered from
// it only when asked for (see pdfs.ts), so start-up stays fast.
import pools from './portfolio.json' with { type: 'json' };
import users from './users.json' with { type: 'json' };
import { caseCoverages } from './coverages.js';
import { seededRandom, type Random } from './random.js';
import { caseSnapshots } from './snapshots.js';
import { specimenDocuments } from './specimens.js';
import type {
  ActionItemRow,
  CaseBriefingRow,
  CaseRow,
  CoverageRow,
  DocketEntryRow,
  DocketRow,
  DocumentRow,
  IntakeHoldRow,
  NoteRow,
  SnapshotRow,
  ThreadEntryRow,
  ThreadReadMark,
} from '../store/types.js';

/** Seeded timestamps lie before this moment, so every start looks the same. */
export const SEED_NOW = Date.parse('2026-12-01T15:00:00Z');
const DAY = 24 * 3600 * 1000;

interface DocumentTemplate {
  type: string;
  filename: string;
  source: string;
  suit: boolean;
  pages: number[];
  docket?: string;
  non_text?: string;
  paragraphs: string[];
}

const TEMPLATES = pools.documents as DocumentTemplate[];
const PLACEHOLDER = /\{(\w+)\}/g;

export interface CaseFiles {
  documents: DocumentRow[];
  notes: NoteRow[];
  thread: ThreadEntryRow[];
  /** When a user last read a case's thread; user "*" is everyone's starting point. */
  threadReads: ThreadReadMark[];
  dockets: DocketRow[];
  snapshots: SnapshotRow[];
  coverages: CoverageRow[];
  intakeHolds: IntakeHoldRow[];
}

function longDate(iso: string | null): string {
  if (!iso) return 'the date of the accident';
  const [y, m, d] = iso.split('-').map(Number);
  return new Date(Date.UTC(y!, m! - 1, d!)).toLocaleDateString('en-US', {
    month: 'long',
    day: 'numeric',
    year: 'numeric',
    timeZone: 'UTC',
  });
}

function dateOnly(ms: number): string {
  return new Date(ms).toISOString().slice(0, 10);
}

function iso(ms: number): string {
  return new Date(ms).toISOString();
}

function vocabulary(c: CaseRow): Record<string, string> {
  return {
    claimant: c.claimant_name ?? 'the claimant',
    defendant: c.operating_entity ?? 'the general contractor',
    owner: c.premises_owner ?? 'the owner',
    employer: c.plaintiff_employer ?? 'the employer',
    county: c.county ?? 'New York',
    index: c.nyscef_index_number ?? 'not yet assigned',
    accident_date: longDate(c.accident_date),
    mechanism: c.accident_mechanism ?? 'was injured',
    judge: c.assigned_judge ?? 'the assigned Justice',
    firm: c.defense_firm ?? 'defense counsel',
  };
}

function fill(text: string, words: Record<string, string>): string {
  return text.replace(PLACEHOLDER, (whole, key: string) => words[key] ?? whole);
}

function title(template: DocumentTemplate): string {
  return template.filename
    .replace(/\.\w+$/, '')
    .replace(/ - .*$/, '')
    .toUpperCase();
}

/** Page texts of a generated court or file document: caption block, numbered paragraphs, page line. */
function pageTexts(
  c: CaseRow,
  template: DocumentTemplate,
  words: Record<string, string>,
  rnd: Random,
): string[] {
  const paragraphs = template.paragraphs.map((p) => fill(p, words));
  const count = Math.max(1, Math.min(rnd.int(template.pages[0]!, template.pages[1]!), paragraphs.length));
  const perPage = Math.ceil(paragraphs.length / count);
  const header = [
    'SUPREME COURT OF THE STATE OF NEW YORK',
    `COUNTY OF ${(c.county ?? 'NEW YORK').toUpperCase()}`,
    `${c.case_caption ?? c.claimant_name}`,
    `Index No. ${words.index}`,
    title(template),
  ].join('\n');
  const pages: string[] = [];
  for (let page = 0; page < count; page++) {
    const body = paragraphs
      .slice(page * perPage, (page + 1) * perPage)
      .map((p, i) => `${page * perPage + i + 1}. ${p}`)
      .join('\n\n');
    pages.push(`${page === 0 ? `${header}\n\n` : ''}${body}\n\nPage ${page + 1} of ${count}`);
  }
  return pages;
}

const ALTERNATIVES = [
  'attorney_correspondence',
  'affirmation_in_support',
  'medical_record',
  'discovery_response',
  'order',
];

function classification(rnd: Random, type: string) {
  const confidence = Math.round((0.55 + rnd.next() * 0.44) * 100) / 100;
  const others = ALTERNATIVES.filter((t) => t !== type);
  return {
    classification_confidence: confidence,
    classification_method: rnd.pick(['rule', 'llm', 'knn']),
    classification_alternatives: [
      { document_type: rnd.pick(others), confidence: Math.round(confidence * 40) / 100 },
      { document_type: 'correspondence', confidence: 0.05 },
    ],
  };
}

function blankDocument(id: number, caseId: number): DocumentRow {
  return {
    id,
    case_id: caseId,
    filename: '',
    original_filename: '',
    document_type: null,
    ai_doc_class: null,
    confirmed_document_type: null,
    classification_confidence: null,
    classification_method: null,
    classification_alternatives: [],
    source: 'Manual_Upload',
    document_date: null,
    created_at: iso(SEED_NOW),
    page_count: null,
    text_extracted: false,
    has_chunks: false,
    has_intelligence: false,
    non_text: null,
    file_state: 'complete',
    stage: 'complete',
    error: null,
    retry_count: 0,
    retry_limit: 5,
    chunk_count: 0,
    intelligence_status: 'pending',
    requires_attention: false,
    review_pending: false,
    classified_before_text: false,
    processing_started_at: null,
    completed_at: null,
    ready_at: null,
    damaged: false,
    fails_at: null,
    enrichment_fails: false,
    supersession_refused: false,
    supersedes_id: null,
    superseded_by_id: null,
    pages: null,
    generated_transcript: null,
    bytes: null,
    content_type: 'application/pdf',
    sha256: null,
  };
}

export { blankDocument };

function caseDocuments(c: CaseRow, rnd: Random, nextId: () => number): DocumentRow[] {
  const words = vocabulary(c);
  const presuit = c.case_status === 'pre_suit';
  const eligible = TEMPLATES.filter((t) => !t.suit || !presuit);
  const core = eligible.filter((t) =>
    ['accident_report', 'medical_record', 'summons_with_notice', 'verified_complaint'].includes(t.type),
  );
  const extra = eligible.filter((t) => !core.includes(t) && rnd.chance(0.45));
  const chosen = [...core, ...extra];
  const lossMs = c.accident_date ? Date.parse(`${c.accident_date}T12:00:00Z`) : SEED_NOW - 400 * DAY;
  const span = Math.max(30 * DAY, SEED_NOW - lossMs - 5 * DAY);
  let photo = 0;
  return chosen.map((template, index) => {
    const doc = blankDocument(nextId(), c.id);
    const created = lossMs + Math.floor(((index + 1) / (chosen.length + 1)) * span);
    const filename = fill(template.filename, { ...words, n: String(++photo).padStart(2, '0') });
    Object.assign(doc, {
      filename,
      original_filename: filename,
      document_type: template.type,
      ai_doc_class: template.type,
      source: template.source,
      created_at: iso(created),
      document_date: rnd.chance(0.85) ? dateOnly(created - rnd.int(1, 20) * DAY) : null,
      ...classification(rnd, template.type),
    });
    if (rnd.chance(0.25)) doc.confirmed_document_type = template.type;
    if (template.non_text) {
      Object.assign(doc, {
        non_text: 'photograph',
        content_type: 'image/jpeg',
        page_count: 1,
        intelligence_status: 'not_applicable',
        classification_method: 'rule',
      });
      return doc;
    }
    doc.pages = pageTexts(c, template, words, rnd);
    doc.page_count = doc.pages.length;
    doc.text_extracted = true;
    doc.has_chunks = true;
    doc.chunk_count = doc.pages.length * 3;
    doc.completed_at = iso(created + 90_000);
    // Most documents carry extracted intelligence; the rest wait for the next update.
    doc.has_intelligence = rnd.chance(0.75);
    doc.intelligence_status = doc.has_intelligence ? 'complete' : 'pending';
    doc.review_pending = (doc.classification_confidence ?? 1) < 0.65;
    // Some were typed before their text was read; a few carry a bad-scan mark.
    doc.classified_before_text = doc.review_pending && rnd.chance(0.5);
    if (rnd.chance(0.04)) Object.assign(doc, { requires_attention: true, review_pending: true });
    return doc;
  });
}

/** A few files that did not make it: a scan without text, a damaged upload, an empty page. */
function troubledDocuments(c: CaseRow, rnd: Random, nextId: () => number): DocumentRow[] {
  const out: DocumentRow[] = [];
  const at = iso(SEED_NOW - rnd.int(2, 40) * DAY);
  if (c.id % 4 === 1) {
    const doc = blankDocument(nextId(), c.id);
    Object.assign(doc, {
      filename: 'Scanned Authorization.pdf',
      original_filename: 'Scanned Authorization.pdf',
      ai_doc_class: 'medical_authorization',
      created_at: at,
      page_count: 2,
      file_state: 'failed',
      stage: 'text_extraction',
      error: 'text_extraction failed: OCR found no readable text',
      retry_count: c.id % 8 === 1 ? 5 : 1,
      intelligence_status: 'not_applicable',
      requires_attention: true,
      classified_before_text: true,
      review_pending: true,
    });
    out.push(doc);
  }
  if (c.id % 6 === 2) {
    const doc = blankDocument(nextId(), c.id);
    Object.assign(doc, {
      filename: 'fax_cover_0001.pdf',
      original_filename: 'fax_cover_0001.pdf',
      document_type: 'junk',
      created_at: at,
      page_count: 1,
      file_state: 'junk',
      stage: 'grok_triage',
      error: 'No usable content',
      intelligence_status: 'not_applicable',
    });
    out.push(doc);
  }
  if (c.id % 9 === 3) {
    const doc = blankDocument(nextId(), c.id);
    Object.assign(doc, {
      filename: 'Deposition Exhibit 4 - damaged.pdf',
      original_filename: 'Deposition Exhibit 4 - damaged.pdf',
      created_at: at,
      file_state: 'failed',
      stage: 'downloading',
      error: 'The stored file is damaged and could not be opened',
      retry_count: 2,
      damaged: true,
      intelligence_status: 'not_applicable',
      requires_attention: true,
    });
    out.push(doc);
  }
  return out;
}

const AUTHORS = users.filter((u) => u.role === 'attorney' || u.role === 'viewer');

function caseNotes(c: CaseRow, rnd: Random, nextId: () => number): NoteRow[] {
  const words = vocabulary(c);
  const firmUsers = AUTHORS.filter((u) => u.org_id === c.firm_id);
  const count = rnd.int(0, 4);
  const notes: NoteRow[] = [];
  for (let i = 0; i < count; i++) {
    const note = rnd.pick(pools.notes);
    const author = firmUsers.length && rnd.chance(0.8) ? rnd.pick(firmUsers) : null;
    notes.push({
      id: nextId(),
      case_id: c.id,
      content: fill(note.content, words),
      tag: note.tag,
      author: author?.full_name ?? rnd.pick(['J. Alvarez', 'Paralegal team', 'K. Osei']),
      author_color: author?.color ?? null,
      created_at: iso(SEED_NOW - rnd.int(1, 200) * DAY),
      created_by: author?.id ?? null,
      source_conversation_id: null,
      source_message_id: null,
    });
  }
  return notes.sort((a, b) => b.created_at.localeCompare(a.created_at));
}

function actionItems(c: CaseRow, rnd: Random): ActionItemRow[] {
  const words = vocabulary(c);
  const count = c.case_status === 'settled' || c.case_status === 'disposed' ? 1 : rnd.int(2, 4);
  return Array.from({ length: count }, (_, i) => {
    const item = pools.action_items[(c.id + i * 2) % pools.action_items.length]!;
    return {
      id: c.id * 100 + i + 1,
      action: fill(item.action, words),
      deadline: dateOnly(SEED_NOW + rnd.int(-10, 60) * DAY),
      priority: item.priority,
      status: rnd.pick(['open', 'open', 'in_progress', 'completed']),
    };
  });
}

export function briefingFor(c: CaseRow, generatedAt: string, documentCount: number): CaseBriefingRow {
  const w = vocabulary(c);
  const sections = (c.labor_law_sections ?? []).join(', ') || 'none pleaded yet';
  const summary = `${w.claimant} alleges that on ${w.accident_date} he ${w.mechanism} while working for ${w.employer} at premises owned by ${w.owner}.`;
  return {
    generated_at: generatedAt,
    executive_summary: summary,
    case_summary: `${summary} Labor Law sections at issue: ${sections}.`,
    briefing_text: [
      '== SECTION 1: CASE OVERVIEW ==',
      summary,
      `Venue: ${w.county} Supreme Court (Index No. ${w.index}). Assigned: ${w.judge}.`,
      '== SECTION 2: LIABILITY ANALYSIS ==',
      `**Labor Law sections pleaded:** ${sections}.`,
      `- Section 240(1): the record shows an elevation-related hazard; the **sole proximate cause** defense depends on whether adequate safety devices were available.`,
      `- Section 200: ${w.defendant} denies supervisory control over the means and methods of ${w.employer}.`,
      '== SECTION 3: DAMAGES ==',
      '| Item | Status |',
      '|---|---|',
      '| Medical specials | Authorizations outstanding |',
      '| Lost earnings | Not yet documented |',
      '== SECTION 4: NEXT STEPS ==',
      `1. Depose the ${w.employer} foreman.`,
      `2. Pursue the tender to the ${w.employer} carrier.`,
      `Briefing built from ${documentCount} documents on file.`,
    ].join('\n'),
  };
}

function caseThread(c: CaseRow, docs: DocumentRow[], rnd: Random, nextId: () => number) {
  const words = vocabulary(c);
  const team = AUTHORS.filter((u) => u.org_id === c.firm_id);
  const entries: ThreadEntryRow[] = [];
  for (const doc of docs.slice(-3)) {
    entries.push({
      id: nextId(),
      case_id: c.id,
      kind: 'event',
      at: doc.created_at,
      event_type: 'document_ingested',
      label: `${doc.filename} was added to the case`,
      ref_id: doc.id,
    });
  }
  const count = team.length ? rnd.int(0, 4) : 0;
  for (let i = 0; i < count; i++) {
    const fromEmail = rnd.chance(0.25);
    const author = rnd.pick(team);
    const attach = rnd.chance(0.3) ? docs[rnd.int(0, docs.length - 1)] : undefined;
    entries.push({
      id: nextId(),
      case_id: c.id,
      kind: 'message',
      at: iso(SEED_NOW - (count - i) * rnd.int(1, 6) * DAY),
      author_user_id: fromEmail ? null : author.id,
      author: fromEmail
        ? { name: 'Claims desk', email: 'claims@carrier.example', color: null }
        : { name: author.full_name, email: author.email, color: author.color },
      body: fill(rnd.pick(pools.messages), words),
      attachments: attach
        ? [{ filename: attach.filename, status: fromEmail ? 'duplicate' : 'referenced' }]
        : [],
      source: fromEmail ? 'email' : 'app',
      reply_to_message_id: null,
      client_key: null,
      document_references: attach && !fromEmail ? [attach.id] : [],
    });
  }
  entries.sort((a, b) => a.at.localeCompare(b.at));
  const messages = entries.filter((e) => e.kind === 'message');
  // Everyone has read all but the newest message of a busy thread.
  const seenUpTo = messages.length > 1 ? messages[messages.length - 2]!.at : iso(SEED_NOW);
  return { entries, read: { user_id: '*', case_id: c.id, read_at: seenUpTo } };
}

const DOCKET_TITLES: Record<string, string> = Object.fromEntries(
  TEMPLATES.filter((t) => t.docket).map((t) => [t.type, t.docket!]),
);

function caseDocket(c: CaseRow, docs: DocumentRow[], rnd: Random, nextId: () => number): DocketRow | null {
  const count = c.docket_entry_count ?? 0;
  if (c.case_status === 'pre_suit' || count === 0) return null;
  const filed = docs.filter((d) => DOCKET_TITLES[d.document_type ?? '']);
  const start = c.accident_date
    ? Date.parse(`${c.accident_date}T12:00:00Z`) + 60 * DAY
    : SEED_NOW - 300 * DAY;
  const step = Math.max(DAY, Math.floor((SEED_NOW - start) / (count + 1)));
  const entries: DocketEntryRow[] = [];
  for (let n = 1; n <= count; n++) {
    const date = dateOnly(start + n * step);
    const match = filed[n - 1];
    const event = !match && rnd.chance(0.25);
    const name = match
      ? DOCKET_TITLES[match.document_type!]!
      : event
        ? rnd.pick(pools.docket_events)
        : rnd.pick(pools.docket_documents);
    // The first filings are mirrored into the case already; some wait for a verified link.
    const linked = match && n % 3 !== 0 ? match.id : null;
    const order = !event && !match && rnd.chance(0.2);
    const related = !event && rnd.chance(0.08);
    entries.push({
      id: nextId(),
      case_id: c.id,
      docket_number: n,
      docket_entry_date: date,
      document_filed_date: event ? null : date,
      document_name: name,
      document_description: event
        ? null
        : `${name} filed by ${rnd.pick(['plaintiff', 'defendant', 'the Court'])}`,
      entry_text: `${n}. ${name}`,
      entry_kind: event ? 'event' : 'document',
      source_is_primary: !related,
      source_case_number: related ? `${c.nyscef_index_number}-A` : null,
      source_caption: related ? `${c.claimant_name} v. ${c.premises_owner}` : null,
      unicourt_case_id: `UC-${c.id}`,
      unicourt_document_id: event ? null : `UCD-${c.id}-${n}`,
      acquisition_status: linked ? 'acquired' : null,
      queue_status: null,
      queue_error: null,
      queue_progress: null,
      queue_id: null,
      can_acquire: !event && !linked,
      requires_unicourt_order: order,
      acquisition_mode: order ? 'order' : 'download',
      linked_document_id: linked,
      strategic_priority: name.includes('SUMMARY JUDGMENT') || name.includes('DECISION') ? 'high' : null,
      motion_sequence: name.includes('MOTION') ? '001' : null,
      acquire_ready_at: null,
      document_type: match?.document_type ?? null,
    });
  }
  return {
    case_id: c.id,
    last_synced_at: iso(SEED_NOW - rnd.int(1, 10) * DAY),
    refresh: null,
    entries,
    declined: [],
  };
}

function intakeHolds(cases: CaseRow[]): IntakeHoldRow[] {
  const files = [
    ['Scan_2026-11-14_0931.pdf', 0.92],
    ['Fwd- medical records (2).pdf', 0.64],
    ['IMG_4471.jpg', 0.41],
    ['Unknown claimant - letter.pdf', null],
    ['Stipulation - signed.pdf', 0.87],
    ['Deposition notice copy.pdf', null],
  ] as const;
  const pending: IntakeHoldRow[] = files.map(([filename, confidence], i) => {
    const match = confidence === null ? null : cases[(i * 11) % cases.length]!;
    return {
      intake_id: i + 1,
      filename,
      staging_status: 'pending',
      confidence,
      created_at: iso(SEED_NOW - (i + 1) * 3600 * 1000),
      case_id: match?.id ?? null,
      firm_id: match?.firm_id ?? cases[i]!.firm_id,
      document_type: filename.endsWith('.jpg') ? 'photograph' : 'correspondence',
    };
  });
  // Two decided a day ago, which the list keeps showing with their status.
  const decided = (
    [
      ['Verified Answer (copy).pdf', 'approved', 0.95, 11],
      ['Blank page 0004.pdf', 'rejected', 0.33, 3],
    ] as const
  ).flatMap(([filename, status, confidence, caseIndex], i): IntakeHoldRow[] => {
    const match = cases[caseIndex % cases.length];
    if (!match) return [];
    return [
      {
        intake_id: files.length + i + 1,
        filename,
        staging_status: status,
        confidence,
        created_at: iso(SEED_NOW - (30 + i) * 3600 * 1000),
        case_id: match.id,
        firm_id: match.firm_id,
        document_type: 'correspondence',
      },
    ];
  });
  return [...pending, ...decided];
}

/** Builds every case's files; fills each case's briefing, action items and analysis time. */
export function buildCaseFiles(cases: CaseRow[]): CaseFiles {
  const rnd = seededRandom(7_202_612);
  const counters = { document: 0, note: 0, thread: 0, docket: 0, snapshot: 0, coverage: 0 };
  const next = (key: keyof typeof counters) => () => ++counters[key];
  const files: CaseFiles = {
    documents: [],
    notes: [],
    thread: [],
    threadReads: [],
    dockets: [],
    snapshots: [],
    coverages: [],
    intakeHolds: intakeHolds(cases),
  };
  for (const c of cases) {
    const docs = [...caseDocuments(c, rnd, next('document')), ...troubledDocuments(c, rnd, next('document'))];
    files.documents.push(...docs);
    files.notes.push(...caseNotes(c, rnd, next('note')));
    const thread = caseThread(c, docs, rnd, next('thread'));
    files.thread.push(...thread.entries);
    files.threadReads.push(thread.read);
    const docket = caseDocket(c, docs, rnd, next('docket'));
    if (docket) files.dockets.push(docket);
    files.snapshots.push(...caseSnapshots(c, docs, next('snapshot')));
    files.coverages.push(...caseCoverages(c, next('coverage')));
    c.action_items = actionItems(c, rnd);
    const analysed = docs.filter((d) => d.has_intelligence);
    c.last_analyzed_at = analysed.length
      ? analysed
          .map((d) => d.completed_at!)
          .sort()
          .at(-1)!
      : null;
    c.case_briefing =
      analysed.length && rnd.chance(0.65)
        ? briefingFor(c, iso(Date.parse(c.last_analyzed_at!) + 3600 * 1000), docs.length)
        : null;
    c.field_corrections = [];
  }
  // After every case, so the generated documents keep their ids.
  files.documents.push(...specimenDocuments(cases, next('document')));
  return files;
}
