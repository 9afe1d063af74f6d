// What the case page holds of its docket. The state belongs to one visit of one case: every
// change names the visit it is meant for and is dropped once the page has entered another,
// so no answer, confirmation or notice of case A ever shows on case B.
import { isRecord } from '../../../lib/records';
import {
  noticeAfterDocket,
  startedNotice,
  type AcquisitionNotice,
  type DocketAnswer,
  type DocketEntry,
  type DocketRecord,
  type DocketRefresh,
} from '../../docket';

export interface DocketPageState {
  caseId: number | null;
  visit: number;
  docket: DocketRecord | null;
  /** The ticket of the docket shown; an answer asked for before it is older and dropped. */
  shownTicket: number;
  /** Loads and refreshes running. */
  loads: number;
  loadError: string | null;
  refreshError: string | null;
  awaiting: DocketEntry | null;
  acquiringEntryId: number | null;
  notice: AcquisitionNotice | null;
}

export type DocketPageAction =
  | { type: 'enter'; caseId: number | null; visit: number }
  | { type: 'firstLoad'; visit: number }
  | { type: 'refreshStarted'; visit: number }
  | { type: 'loadEnded'; visit: number }
  /** `follow`: the poller's answers move a working notice on; other reads only show the docket. */
  | { type: 'answer'; answer: DocketAnswer; follow?: boolean }
  | { type: 'loadFailed'; visit: number; message: string }
  | { type: 'refreshAccepted'; visit: number; answer: unknown; ticket: number }
  | { type: 'refreshFailed'; visit: number; message: string }
  | { type: 'request'; visit: number; entry: DocketEntry }
  | { type: 'cancel'; visit: number }
  | { type: 'confirmed'; visit: number; entry: DocketEntry }
  | { type: 'notice'; visit: number; notice: AcquisitionNotice }
  | { type: 'acquireEnded'; visit: number }
  | { type: 'dismissNotice'; visit: number };

export function initialDocketState(caseId: number | null, visit = 0): DocketPageState {
  return {
    caseId,
    visit,
    docket: null,
    shownTicket: 0,
    loads: 0,
    loadError: null,
    refreshError: null,
    awaiting: null,
    acquiringEntryId: null,
    notice: null,
  };
}

/** An answer the page may show: about this case, and asked for after the docket shown. */
function showsAnswer(state: DocketPageState, { caseId, ticket, record }: DocketAnswer): boolean {
  if (caseId !== state.caseId || ticket <= state.shownTicket) return false;
  const about = record?.case_id;
  return about === null || about === undefined || about === caseId;
}

/** The refresh a refresh request leaves shown: the answer's, else the last one's, as queued. */
function queuedRefresh(answer: unknown, shown: DocketRefresh | null | undefined): DocketRefresh {
  const given = isRecord(answer) && isRecord(answer.refresh) ? (answer.refresh as DocketRefresh) : null;
  if (given) return { ...given, status: given.status || 'queued' };
  return { ...(shown ?? {}), status: 'queued' };
}

function forVisit(state: DocketPageState, action: DocketPageAction): DocketPageState {
  switch (action.type) {
    case 'firstLoad':
      return { ...state, docket: null, loads: state.loads + 1, loadError: null, refreshError: null };
    case 'refreshStarted':
      return { ...state, loads: state.loads + 1, refreshError: null };
    case 'loadEnded':
      return { ...state, loads: Math.max(0, state.loads - 1) };
    case 'loadFailed':
      return { ...state, loadError: action.message };
    case 'refreshAccepted':
      if (!state.docket) return state;
      return {
        ...state,
        docket: { ...state.docket, refresh: queuedRefresh(action.answer, state.docket.refresh) },
        shownTicket: Math.max(state.shownTicket, action.ticket),
      };
    case 'refreshFailed':
      return { ...state, refreshError: action.message };
    case 'request':
      if (state.acquiringEntryId !== null || action.entry.can_acquire !== true) return state;
      return {
        ...state,
        awaiting: action.entry,
        notice: state.notice?.status === 'error' ? null : state.notice,
      };
    case 'cancel':
      return { ...state, awaiting: null };
    case 'confirmed':
      return {
        ...state,
        awaiting: null,
        acquiringEntryId: action.entry.id,
        loadError: null,
        notice: startedNotice(action.entry),
      };
    case 'notice':
      return { ...state, notice: action.notice };
    case 'acquireEnded':
      return { ...state, acquiringEntryId: null };
    case 'dismissNotice':
      return { ...state, notice: null };
    default:
      return state;
  }
}

export function docketReducer(state: DocketPageState, action: DocketPageAction): DocketPageState {
  if (action.type === 'enter') return initialDocketState(action.caseId, action.visit);
  if (action.type === 'answer') {
    if (!showsAnswer(state, action.answer)) return state;
    const { record, ticket } = action.answer;
    return {
      ...state,
      docket: record,
      shownTicket: ticket,
      notice: record && action.follow ? noticeAfterDocket(state.notice, record) : state.notice,
    };
  }
  return action.visit === state.visit ? forVisit(state, action) : state;
}
