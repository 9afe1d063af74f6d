// Docket reads, numbered as they are sent: the page shows an answer only when it was asked
// for after the one it shows, so a slow answer never puts an older docket back on screen.
import { getCaseDocket } from './api';
import { readDocketRecord, type DocketRecord } from './model';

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

export async function fetchDocket(caseId: number): Promise<DocketAnswer> {
  const ticket = takeDocketTicket();
  const record = readDocketRecord(await getCaseDocket(caseId));
  return { caseId, ticket, record };
}
