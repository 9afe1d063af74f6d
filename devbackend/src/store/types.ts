// Records the local backend keeps in memory. Field names are the wire names.

export type Role = 'admin' | 'attorney' | 'viewer' | 'cfo' | string;

export interface UserRow {
  id: string;
  email: string;
  full_name: string | null;
  role: Role;
  color: string | null;
  org_id: number | null;
  /** Demo password from the seed file; null when the account has no password sign-in. */
  password: string | null;
  google_login: boolean;
  is_active: boolean;
  last_login_at?: string | null;
  /**
   * Made with the record and never changed: tokens carry it, so they count for this record only,
   * never for a later one under the same id (after a reset, say).
   */
  stamp: string;
}

export interface FirmRow {
  id: number;
  name: string;
  is_active?: boolean;
}

export type AccountLinkPurpose = 'invite' | 'password_reset';

/** A one-time account set-up or reset link; only the token's digest is kept. */
export interface AccountLinkRow {
  token_sha256: string;
  user_id: string;
  purpose: AccountLinkPurpose;
  expires_at: number;
  used: boolean;
}

export type AgentKeyKind = 'user' | 'operator' | 'personal';

/**
 * An agent key: bound to a user by an administrator, made by the user for themself
 * (personal), or an operator key tied to no firm. Only its digest is kept.
 */
export interface AgentKeyRow {
  id: number;
  kind: AgentKeyKind;
  user_id: string | null;
  name: string;
  token_prefix: string;
  token_sha256: string;
  scopes: string[];
  last_used_at: string | null;
  is_active: boolean;
  created_at: string;
}

/** A message the backend would have mailed; kept so a run can see what went out. */
export interface MailRow {
  to: string;
  subject: string;
  text: string;
  at: string;
  /** "queued" while the relay holds it. */
  status: 'sent' | 'queued';
}

/** Where a case stands, in the order of its life. */
export const CASE_STATUSES = [
  'active',
  'pre_suit',
  'in_suit',
  'trial_ready',
  'settled',
  'dismissed',
  'disposed',
  'verdict',
];

export interface CaseRow {
  id: number;
  /** The defense firm the case is assigned to; decides who may see it. */
  firm_id: number | null;
  case_caption: string | null;
  claimant_name: string | null;
  nyscef_index_number: string | null;
  court: string | null;
  county: string | null;
  accident_date: string | null;
  operating_entity: string | null;
  is_priority?: boolean | null;
  defense_firm: string | null;
  docket_entry_count: number | null;
  last_docket_count: number | null;
  case_status: string | null;
  assigned_judge: string | null;
  premises_owner?: string | null;
  plaintiff_employer?: string | null;
  accident_mechanism?: string | null;
  labor_law_sections?: string[];
  action_items?: ActionItemRow[];
  case_briefing?: CaseBriefingRow | null;
  /** When intelligence was last extracted from the case's documents. */
  last_analyzed_at?: string | null;
  field_corrections?: FieldCorrectionRow[];
  [field: string]: unknown;
}

export interface ActionItemRow {
  id: number;
  action: string;
  deadline: string | null;
  priority: string;
  status: string;
}

export interface CaseBriefingRow {
  briefing_text: string;
  generated_at: string;
  executive_summary: string;
  case_summary: string;
}

export interface FieldCorrectionRow {
  field: string;
  value: unknown;
  previous: unknown;
  source_document_id: number | null;
  source_note: string | null;
  corrected_by: string;
  corrected_at: string;
}

export interface CaseGrant {
  user_id: string;
  case_id: number;
}

/** A user's own key for a language-model provider: only its digest is kept, never the key. */
export interface ProviderKeyRow {
  user_id: string;
  provider: string;
  key_sha256: string;
  saved_at: string;
}

/** A user's preference object: any JSON object, kept whole. */
export type PrefsRow = Record<string, unknown>;
/** Pipeline state of a stored file, the backend's own bookkeeping behind a case document. */
export type FileState =
  'staged' | 'queued' | 'processing' | 'complete' | 'failed' | 'junk' | 'skipped' | 'dismissed';

export interface DocumentRow {
  id: number;
  case_id: number;
  filename: string;
  original_filename: string;
  document_type: string | null;
  ai_doc_class: string | null;
  confirmed_document_type: string | null;
  classification_confidence: number | null;
  classification_method: string | null;
  classification_alternatives: { document_type: string; confidence: number }[];
  source: string;
  document_date: string | null;
  created_at: string;
  page_count: number | null;
  text_extracted: boolean;
  has_chunks: boolean;
  has_intelligence: boolean;
  /** Photographs, video and audio: filed, never read for text. */
  non_text: 'photograph' | 'media' | null;
  file_state: FileState;
  /** Current or failing stage of processing. */
  stage: string;
  error: string | null;
  retry_count: number;
  retry_limit: number;
  chunk_count: number;
  intelligence_status: 'complete' | 'pending' | 'failed' | 'not_applicable';
  requires_attention: boolean;
  /** Waiting in the classification-review queue. */
  review_pending: boolean;
  /** Classified before its text could be read; the clean-up works its type out again. */
  classified_before_text: boolean;
  processing_started_at: string | null;
  completed_at: string | null;
  /** When simulated processing finishes (epoch ms); null when nothing is running. */
  ready_at: number | null;
  /** Processing of this file fails every time (a damaged upload). */
  damaged: boolean;
  /** Processing of this file stops failed each time it reaches this stage, with this error. */
  fails_at: { stage: string; error: string | null } | null;
  /** Its optional enrichment fails once processing completes. */
  enrichment_fails: boolean;
  /** An updated version the backend refuses to put in place of the one it replaces. */
  supersession_refused: boolean;
  /** Queued before the current pipeline: no worker consumes it, so it never advances by itself. */
  queue_legacy?: boolean;
  /** The document this one replaced as an updated version. */
  supersedes_id: number | null;
  /** Replaced by a newer version: kept, but no longer on the case. */
  superseded_by_id: number | null;
  /** Text of each page; generated documents render it as a PDF on request. */
  pages: string[] | null;
  /** A long deposition whose page texts are made only when first read (see documentContent.ts). */
  generated_transcript: { pages: number; witness: string } | null;
  /** Bytes of an uploaded file. */
  bytes: Uint8Array | null;
  content_type: string;
  sha256: string | null;
}

export interface NoteRow {
  id: number;
  case_id: number;
  content: string;
  tag: string | null;
  author: string | null;
  author_color: string | null;
  created_at: string;
  created_by: string | null;
  source_conversation_id: string | null;
  source_message_id: string | null;
}

export interface ThreadAttachmentRow {
  filename: string;
  status: string;
  error?: string | null;
}

export interface ThreadEntryRow {
  id: number;
  case_id: number;
  kind: 'message' | 'event';
  at: string;
  // messages
  author_user_id?: string | null;
  author?: { name: string | null; email: string | null; color: string | null } | null;
  body?: string;
  attachments?: ThreadAttachmentRow[];
  source?: 'app' | 'email';
  reply_to_message_id?: number | null;
  client_key?: string | null;
  document_references?: number[];
  // events
  event_type?: string;
  label?: string;
  ref_id?: number | null;
}

export interface ThreadReadMark {
  user_id: string;
  case_id: number;
  read_at: string;
}

export interface DocketEntryRow {
  id: number;
  case_id: number;
  docket_number: number;
  docket_entry_date: string;
  document_filed_date: string | null;
  document_name: string;
  document_description: string | null;
  entry_text: string;
  entry_kind: 'document' | 'event';
  source_is_primary: boolean;
  source_case_number: string | null;
  source_caption: string | null;
  unicourt_case_id: string;
  unicourt_document_id: string | null;
  acquisition_status: string | null;
  queue_status: string | null;
  queue_error: string | null;
  queue_progress: string | null;
  queue_id: string | null;
  can_acquire: boolean;
  requires_unicourt_order: boolean;
  acquisition_mode: 'download' | 'order';
  linked_document_id: number | null;
  strategic_priority: string | null;
  motion_sequence: string | null;
  /** A running acquisition finishes then (epoch ms). */
  acquire_ready_at: number | null;
  /** The document type an acquisition files the document as. */
  document_type: string | null;
}

export interface DocketRow {
  case_id: number;
  last_synced_at: string | null;
  refresh: {
    status: string;
    error: string | null;
    progress_message: string | null;
    ready_at: number | null;
  } | null;
  entries: DocketEntryRow[];
  /** Verified matches a user declined, as "<entry id>:<document id>". */
  declined: string[];
}

export interface IntakeHoldRow {
  intake_id: number;
  filename: string | null;
  staging_status: 'pending' | 'approved' | 'rejected';
  confidence: number | null;
  created_at: string;
  /** The case the file was matched to, if any. */
  case_id: number | null;
  /** The firm whose batch it came from; decides who sees it. */
  firm_id: number | null;
  document_type: string | null;
}

export type WorkflowKind =
  'extract' | 'brief' | 'retry_failed' | 'portfolio_recovery' | 'review_cleanup' | 'intake_run';

/** How a workflow ends; every end but `completed` leaves its result undone. */
export type WorkflowEnd = 'completed' | 'failed' | 'terminated' | 'canceled' | 'timed_out';

export interface WorkflowOutcome {
  kind: WorkflowKind;
  /** Null only for an intake run into a new case. */
  case_id: number | null;
  /** An intake run may also continue as new: it starts over under the same workflow id. */
  status: Exclude<WorkflowEnd, 'completed'> | 'continued_as_new';
}

export interface WorkflowRow {
  id: string;
  kind: WorkflowKind;
  case_id: number | null;
  status: 'running' | WorkflowEnd;
  started_at: string;
  ready_at: number;
  /** Documents the run works on. */
  document_ids: number[];
  started_by: string;
  /** Intake runs: what to take in and where. */
  intake?: { folder_ref: string; claimant_name: string | null; with_briefing: boolean; file_count: number };
  /** An intake run that continued as new, until its status has been read once. */
  continued_as_new?: boolean;
}

export interface SnapshotRow {
  id: number;
  case_id: number;
  superseded_by_id: number | null;
  snapshot_version: number;
  created_at: string;
  stale_at: string | null;
  stale_reason: string | null;
  review_state: string;
  payload: Record<string, unknown>;
}

/** An insurance policy recorded for a case; amounts in US dollars, dates "YYYY-MM-DD". */
export interface CoverageRow {
  id: number;
  case_id: number;
  coverage_basis: string | null;
  coverage_status: string | null;
  policy_number?: string;
  policy_start?: string;
  policy_end?: string;
  per_occurrence_limit?: number;
  aggregate_limit?: number;
  limits?: { per_occurrence?: number; aggregate?: number };
  deductible?: number;
}

/** How the test control surface makes a case's analysis answers name the case wrongly. */
export interface AnalysisBinding {
  /** The analysis's `case_id` as a number, or as text with a leading zero. */
  analysis?: 'number' | 'padded';
  /** A superseded snapshot of another case among the case's own, or a current one whose payload names another case. */
  snapshots?: 'superseded_other_case' | 'payload_other_case';
}

/** One message of a stored assistant conversation, as the conversation read answers it. */
export interface ConversationMessageRow {
  id: string;
  role: 'user' | 'assistant';
  content: string;
  at: string;
  model?: string;
  citations?: Record<string, unknown>[];
  receipt?: Record<string, unknown>;
}

/** A conversation with the assistant; only the user who asked may read or continue it. */
export interface ConversationRow {
  id: string;
  user_id: string;
  created_at: string;
  messages: ConversationMessageRow[];
}

/** A drafting template of the workflow service. */
export interface WorkflowTemplateRow {
  id: string;
  title: string;
  description: string;
  category: 'investigation' | 'discovery' | 'motion_practice' | 'work_product' | 'coverage';
  /** How the download names its file: a quoted or bare `filename` parameter, or no header. */
  disposition: { kind: 'quoted' | 'bare'; filename: string } | { kind: 'none' };
  /** A template whose runs always end failed, with this error. */
  fails_with: string | null;
}

export type WorkflowRunStatus = 'queued' | 'running' | 'complete' | 'failed';

/** One run of a drafting template for a case. */
export interface WorkflowRunRow {
  run_id: number;
  case_id: number;
  template_id: string;
  status: WorkflowRunStatus;
  /** Index into the drafting stages; the run ends after the last one. */
  stage_index: number;
  output: string | null;
  error: string | null;
  /** The starting user's name, or "system" for runs the backend started itself. */
  created_by: string;
  started_at: string;
  completed_at: string | null;
}
