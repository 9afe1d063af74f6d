// The case page keeps its navigation in the address, so a reload or a shared link restores it.
// Readers turn any address into a valid state; writers return new parameters and never touch
// the given ones.
import { SIDECAR_MODES, type SidecarMode } from '../../lib/caseSidecar';
import { DOCS_VIEWS, type DocumentsView } from '../case-documents';

export const CASE_TABS = Object.freeze([
  'Overview',
  'Modules',
  'Documents',
  'Docket',
  'Defense',
  'Coverage',
] as const);

export type CaseTab = (typeof CASE_TABS)[number];

const MODE_VALUES: readonly string[] = Object.values(SIDECAR_MODES);

export interface DocsState {
  view?: unknown;
  query?: unknown;
}

export interface CaseAddress {
  tab: CaseTab;
  sidecar: SidecarMode | null;
  pinned: number[];
  docsView: DocumentsView;
  docsQuery: string;
}

export function isCaseTab(value: unknown): value is CaseTab {
  return typeof value === 'string' && (CASE_TABS as readonly string[]).includes(value);
}

export function isSidecarMode(value: unknown): value is SidecarMode {
  return typeof value === 'string' && MODE_VALUES.includes(value);
}

export function isDocsView(value: unknown): value is DocumentsView {
  return typeof value === 'string' && (DOCS_VIEWS as readonly string[]).includes(value);
}

const DIGITS = /^\d+$/;

/**
 * The pinned documents named by `doc` values: each value split at commas, pieces trimmed, kept
 * when all digits with a positive safe integer value (leading zeros allowed); first one wins.
 */
export function pinnedDocumentIds(values: readonly unknown[]): number[] {
  const ids: number[] = [];
  for (const value of values) {
    for (const piece of String(value).split(',')) {
      const text = piece.trim();
      if (!DIGITS.test(text)) continue;
      const id = Number(text);
      if (Number.isSafeInteger(id) && id > 0 && !ids.includes(id)) ids.push(id);
    }
  }
  return ids;
}

export function readTab(params: URLSearchParams): CaseTab {
  const tab = params.get('tab');
  return isCaseTab(tab) ? tab : 'Overview';
}

/** The open mode; older links say `chat=1` for the assistant. */
export function readSidecarMode(params: URLSearchParams): SidecarMode | null {
  const mode = params.get('sidecar');
  if (isSidecarMode(mode)) return mode;
  return params.get('chat') === '1' ? SIDECAR_MODES.ASK : null;
}

export function readCaseAddress(params: URLSearchParams): CaseAddress {
  const view = params.get('docs_view');
  return {
    tab: readTab(params),
    sidecar: readSidecarMode(params),
    pinned: pinnedDocumentIds(params.getAll('doc')),
    docsView: isDocsView(view) ? view : 'folders',
    docsQuery: params.get('docs_query') ?? '',
  };
}

function copy(params: URLSearchParams): URLSearchParams {
  return new URLSearchParams(params);
}

function setPins(params: URLSearchParams, ids: readonly number[]): void {
  params.delete('doc');
  for (const id of ids) params.append('doc', String(id));
}

function queryText(value: unknown): string {
  return value === null || value === undefined ? '' : String(value);
}

export function withSidecar(
  params: URLSearchParams,
  mode: unknown,
  documentIds: readonly unknown[] | null = null,
  docsState: DocsState | null = null,
): URLSearchParams {
  const next = copy(params);
  next.delete('chat');
  if (!isSidecarMode(mode)) {
    next.delete('sidecar');
    next.delete('doc');
    return next;
  }
  next.set('sidecar', mode);
  if (documentIds) setPins(next, pinnedDocumentIds(documentIds));
  if (docsState) {
    if (isDocsView(docsState.view)) next.set('docs_view', docsState.view);
    const query = queryText(docsState.query);
    if (query) next.set('docs_query', query);
    else next.delete('docs_query');
  }
  return next;
}

export function withoutSidecar(params: URLSearchParams): URLSearchParams {
  const next = copy(params);
  next.delete('chat');
  next.delete('sidecar');
  next.delete('doc');
  return next;
}

export function withTab(params: URLSearchParams, tab: unknown): URLSearchParams {
  const next = copy(params);
  if (isCaseTab(tab) && tab !== 'Overview') next.set('tab', tab);
  else next.delete('tab');
  return next;
}

export function withDefense(params: URLSearchParams): URLSearchParams {
  return withTab(withoutSidecar(params), 'Defense');
}

export function withoutPin(params: URLSearchParams, id: unknown): URLSearchParams {
  const next = copy(params);
  const gone = pinnedDocumentIds([id])[0];
  setPins(
    next,
    pinnedDocumentIds(params.getAll('doc')).filter((pinned) => pinned !== gone),
  );
  return next;
}

/** Only what is given changes: a valid view, and a query (an empty one removes it). */
export function withDocsState(params: URLSearchParams, { view, query }: DocsState): URLSearchParams {
  const next = copy(params);
  if (isDocsView(view)) next.set('docs_view', view);
  if (query !== undefined) {
    const text = queryText(query);
    if (text) next.set('docs_query', text);
    else next.delete('docs_query');
  }
  return next;
}
