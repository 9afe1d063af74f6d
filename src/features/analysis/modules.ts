// The practice modules of the Modules tab: which families and workflows each one holds, the
// per-user layout preference, and the deposition freshness strip.
import { formatShortDate } from '../../lib/format';
import { isRecord } from '../../lib/records';
import type { CasePulse } from '../cases';
import {
  displayTypeKey,
  familyOfType,
  typeLabel,
  type CaseDocument,
  type DocumentFamilyKey,
} from '../documents';
import type { CaseModulePrefs } from '../../theme';
import type { WorkflowTemplate } from './model';

export type ModuleKey = 'investigation' | 'discovery' | 'motion_practice' | 'work_product';
export type ModuleIcon = 'magnifier' | 'folder-search' | 'gavel' | 'document';

export interface PracticeModule {
  key: ModuleKey;
  title: string;
  description: string;
  families: readonly DocumentFamilyKey[];
  /** The template categories whose workflows the module offers. */
  categories: readonly string[];
  icon: ModuleIcon;
}

export const PRACTICE_MODULES: readonly PracticeModule[] = Object.freeze([
  {
    key: 'investigation',
    title: 'Investigation',
    description: 'Evidence, incident, medical, background facts, and safety compliance.',
    families: [
      'FAM-INCIDENT',
      'FAM-MEDICAL',
      'FAM-EXPERT',
      'FAM-GOVERNMENT',
      'FAM-INVESTIGATION',
      'FAM-SAFETY',
      'FAM-MEDIA',
      'FAM-WORKERS_COMP',
    ],
    categories: ['investigation'],
    icon: 'magnifier',
  },
  {
    key: 'discovery',
    title: 'Discovery',
    description: 'Productions, depositions, discovery correspondence, and disputes.',
    families: ['FAM-DISCOVERY', 'FAM-DEPOSITION', 'FAM-CORRESPONDENCE'],
    categories: ['discovery'],
    icon: 'folder-search',
  },
  {
    key: 'motion_practice',
    title: 'Motion Practice',
    description: 'Pleadings, motions, MSJ, court orders, and argument outlines.',
    families: ['FAM-MOTION', 'FAM-COURT_ORDER', 'FAM-RESPONSIVE', 'FAM-COMMENCE', 'FAM-MISC'],
    categories: ['motion_practice'],
    icon: 'gavel',
  },
  {
    key: 'work_product',
    title: 'Drafts & Deliverables',
    description: 'What the platform and the team produced: drafts, briefings, exports.',
    families: [],
    categories: ['work_product', 'coverage'],
    icon: 'document',
  },
] satisfies PracticeModule[]);

/** Each document under the module of its family; contracts, finance and coverage go nowhere. */
export function groupDocumentsByModule(docs: readonly CaseDocument[] | null | undefined) {
  const groups = Object.fromEntries(PRACTICE_MODULES.map((m) => [m.key, [] as CaseDocument[]])) as Record<
    ModuleKey,
    CaseDocument[]
  >;
  for (const doc of docs ?? []) {
    if (!isRecord(doc)) continue;
    // Grouped by the type it is shown with: a confirmed correction, else its type, else the classifier's.
    const family = familyOfType(displayTypeKey(doc));
    for (const module of PRACTICE_MODULES) if (module.families.includes(family)) groups[module.key].push(doc);
  }
  return groups;
}

/** None for read-only users; else the templates of the module's categories, in the order received. */
export function moduleWorkflows(
  module: PracticeModule,
  templates: readonly WorkflowTemplate[],
  readOnly: boolean,
): WorkflowTemplate[] {
  if (readOnly) return [];
  return templates.filter((t) => typeof t.category === 'string' && module.categories.includes(t.category));
}

export const SHOWN_DOCUMENTS = 4;

/** The newest documents first by `created_at` compared as text, a missing one last. */
export function newestDocuments(docs: readonly CaseDocument[], count = SHOWN_DOCUMENTS): CaseDocument[] {
  const at = (d: CaseDocument) => (typeof d.created_at === 'string' ? d.created_at : null);
  return [...docs]
    .sort((a, b) => {
      const x = at(a);
      const y = at(b);
      if (x === y) return 0;
      if (x === null) return 1;
      if (y === null) return -1;
      return x < y ? 1 : -1;
    })
    .slice(0, count);
}

/** A listed document's name: its file name, else the label of its type. */
export function moduleDocumentName(doc: CaseDocument): string {
  return doc.filename || typeLabel(doc.confirmed_document_type || doc.document_type || 'unknown');
}

export const countLabel = (count: number) => `${count} ${count === 1 ? 'document' : 'documents'}`;

// ---- The layout preference ----

export interface ModuleLayout {
  collapsed: Record<string, boolean>;
  hidden: Record<string, true>;
}

/** The `case_modules` of a preference object; anything unreadable counts as no entry. */
export function readModuleLayout(value: unknown): ModuleLayout {
  const source = isRecord(value) ? value : {};
  const collapsed: Record<string, boolean> = {};
  const hidden: Record<string, true> = {};
  if (isRecord(source.collapsed))
    for (const [key, flag] of Object.entries(source.collapsed))
      if (typeof flag === 'boolean') collapsed[key] = flag;
  if (isRecord(source.hidden))
    for (const [key, flag] of Object.entries(source.hidden)) if (flag === true) hidden[key] = true;
  return { collapsed, hidden };
}

/** No module collapsed or hidden: what shows until the layout is read, and when it cannot be. */
export const EMPTY_LAYOUT: ModuleLayout = Object.freeze({ collapsed: {}, hidden: {} });

/** One change of the layout, applied alike to what the tab shows and to a fresh read. */
export type LayoutChange =
  | { kind: 'collapse'; key: ModuleKey; collapsed: boolean }
  | { kind: 'hide'; key: ModuleKey }
  | { kind: 'show'; key: ModuleKey };

export function applyLayoutChange(layout: ModuleLayout, change: LayoutChange): CaseModulePrefs {
  const collapsed = { ...layout.collapsed };
  const hidden = { ...layout.hidden };
  if (change.kind === 'collapse') collapsed[change.key] = change.collapsed;
  else if (change.kind === 'hide') hidden[change.key] = true;
  else delete hidden[change.key];
  return { collapsed, hidden };
}

// ---- The deposition freshness strip ----

export interface ModuleProvenance {
  stale: boolean;
  rows: number;
  builtAt: string | null;
  evidenceAt: string | null;
}

/** Only the discovery module, only with a deposition projection that has rows. */
export function moduleProvenance(
  key: ModuleKey,
  pulse: CasePulse | null | undefined,
): ModuleProvenance | null {
  if (key !== 'discovery' || !pulse || !Array.isArray(pulse.projection_freshness)) return null;
  const entry = pulse.projection_freshness.find(
    (p) =>
      isRecord(p) && p.projection === 'deposition_intelligence' && typeof p.rows === 'number' && p.rows > 0,
  );
  if (!entry) return null;
  const stale = entry.stale === true;
  return {
    stale,
    rows: entry.rows!,
    builtAt: formatShortDate(entry.last_built_at),
    evidenceAt: stale ? formatShortDate(entry.latest_assertion_at) : null,
  };
}

/** "12 rows · built Mar 5, 2024" */
export function provenanceDetail(provenance: ModuleProvenance): string {
  const rows = `${provenance.rows} ${provenance.rows === 1 ? 'row' : 'rows'}`;
  return provenance.builtAt ? `${rows} · built ${provenance.builtAt}` : rows;
}
