// Paths of backend calls that name records. Every id placed in a path passes toPositiveId, so text
// from an answer or the address bar can never reshape a request.
import { ApiError } from './api';
import { toPositiveId } from './ids';

/**
 * An id that names no record is refused before sending, like the answer for a missing one:
 * "<text>: 404", with the status attached unless the caller's errors carry the message only
 * (the pipeline client's).
 */
export function pathId(
  value: unknown,
  text: string,
  { withStatus = true }: { withStatus?: boolean } = {},
): number {
  const id = toPositiveId(value);
  if (id !== null) return id;
  const message = `${text}: 404`;
  throw withStatus ? new ApiError(message, 404) : new Error(message);
}

export function casePath(caseId: unknown, text: string, rest = ''): string {
  return `/api/cases/${pathId(caseId, text)}${rest}`;
}
