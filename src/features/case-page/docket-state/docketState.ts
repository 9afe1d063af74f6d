// What the case page holds of its docket itself: the entry waiting for the user's confirmation
// and the acquisition notice. Both belong to one case: every change names the case it is meant
// for and is dropped once the page shows another, so nothing of case A ever shows on case B.
import {
  noticeAfterDocket,
  startedNotice,
  type AcquisitionNotice,
  type DocketEntry,
  type DocketRecord,
} from '../../docket';

export interface DocketPageState {
  caseId: number | null;
  awaiting: DocketEntry | null;
  notice: AcquisitionNotice | null;
}

export type DocketPageAction =
  | { type: 'enter'; caseId: number | null }
  | { type: 'request'; caseId: number; entry: DocketEntry }
  | { type: 'cancel'; caseId: number | null }
  | { type: 'confirmed'; caseId: number; entry: DocketEntry }
  | { type: 'notice'; caseId: number; notice: AcquisitionNotice }
  /** A docket the poller read moves a working notice on; the page's own reads only show it. */
  | { type: 'follow'; caseId: number; record: DocketRecord }
  | { type: 'dismissNotice'; caseId: number | null };

export const initialDocketPage = (caseId: number | null): DocketPageState => ({
  caseId,
  awaiting: null,
  notice: null,
});

export function docketPageReducer(state: DocketPageState, action: DocketPageAction): DocketPageState {
  if (action.type === 'enter') return initialDocketPage(action.caseId);
  if (action.caseId !== state.caseId) return state;
  switch (action.type) {
    case 'request':
      if (action.entry.can_acquire !== true) return state;
      return {
        ...state,
        awaiting: action.entry,
        notice: state.notice?.status === 'error' ? null : state.notice,
      };
    case 'cancel':
      return { ...state, awaiting: null };
    case 'confirmed':
      return { ...state, awaiting: null, notice: startedNotice(action.entry) };
    case 'notice':
      return { ...state, notice: action.notice };
    case 'follow': {
      const notice = noticeAfterDocket(state.notice, action.record);
      return notice === state.notice ? state : { ...state, notice };
    }
    case 'dismissNotice':
      return { ...state, notice: null };
  }
}
