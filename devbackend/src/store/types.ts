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
}

export interface FirmRow {
  id: number;
  name: string;
}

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
  [field: string]: unknown;
}

export interface CaseGrant {
  user_id: string;
  case_id: number;
}

/** A user's preference object: any JSON object, kept whole. */
export type PrefsRow = Record<string, unknown>;
