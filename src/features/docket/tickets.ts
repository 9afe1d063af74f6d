// Docket reads, numbered as they are sent. The page's docket query keeps the answer asked for
// last, whichever reader asked (its own read, a poll, a return to the page), so a slow answer
// never puts an older docket back on screen.
import type { DocketRecord } from './model';

export interface DocketAnswer {
  /** The case that was asked about. */
  caseId: number;
  /** Higher for a later request, across every reader of the page. */
  ticket: number;
  record: DocketRecord | null;
}

let issued = 0;

/** A number above every request's so far: a change the page makes itself counts as of now. */
export const takeDocketTicket = (): number => ++issued;

/** A record naming another case than the one asked about is no answer to show. */
function isAbout({ caseId, record }: DocketAnswer): boolean {
  const about = record?.case_id;
  return about === null || about === undefined || about === caseId;
}

/** The answer to hold once `next` arrives: it, when it is about its case and newer than `held`. */
export function laterDocketAnswer(held: DocketAnswer | undefined, next: DocketAnswer): DocketAnswer {
  if (!isAbout(next)) return held ?? { ...next, record: null };
  return held && held.ticket >= next.ticket ? held : next;
}
