import { toPositiveId } from '../../../lib/ids';

/** An id that names no record is refused before sending, like the answer for a missing one. */
export function pathId(value: unknown, what: string): number {
  const id = toPositiveId(value);
  if (id === null) throw new Error(`${what} error: 404`);
  return id;
}
