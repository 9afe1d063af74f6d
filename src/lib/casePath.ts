// Paths of case-scoped backend calls. Every id placed in a path passes toPositiveId, so text
// from an answer or the address bar can never reshape a request.
import { ApiError } from './api';
import { toPositiveId } from './ids';

/** An id that names no record is refused before sending, like the answer for a missing one. */
export function pathId(value: unknown, text: string): number {
  const id = toPositiveId(value);
  if (id === null) throw new ApiError(`${text}: 404`, 404);
  return id;
}

export function casePath(caseId: unknown, text: string, rest = ''): string {
  return `/api/cases/${pathId(caseId, text)}${rest}`;
}
