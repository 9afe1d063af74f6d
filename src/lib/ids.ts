// Case and document ids are positive integers. Answers and the address bar may carry them as
// text; only canonical decimal text converts, so "012", "1e3" or " 12" never name a record.

const CANONICAL_ID = /^[1-9]\d*$/;

/** A number that is a safe integer above 0; text never qualifies. */
export function isPositiveId(value: unknown): value is number {
  return typeof value === 'number' && Number.isSafeInteger(value) && value > 0;
}

/** The number of canonical id text, else null (numbers included). */
export function parseCanonicalId(value: unknown): number | null {
  if (typeof value !== 'string' || !CANONICAL_ID.test(value)) return null;
  const id = Number(value);
  return Number.isSafeInteger(id) && String(id) === value ? id : null;
}

/** A positive id as it is, canonical id text as its number, anything else null. */
export function toPositiveId(value: unknown): number | null {
  return isPositiveId(value) ? value : parseCanonicalId(value);
}

/** Both are positive ids and equal; text is never converted. */
export function isSamePositiveId(a: unknown, b: unknown): boolean {
  return isPositiveId(a) && isPositiveId(b) && a === b;
}

/** For answers that carry an id as text: `value` is canonical text of the positive id `id`. */
export function matchesIdString(value: unknown, id: unknown): boolean {
  return isPositiveId(id) && parseCanonicalId(value) === id;
}

/** A document record's id (`document_id`, else `id`) or an id itself, as a positive id or null. */
export function docIdOf(value: unknown): number | null {
  if (value !== null && typeof value === 'object') {
    const record = value as { document_id?: unknown; id?: unknown };
    return toPositiveId(record.document_id ?? record.id);
  }
  return toPositiveId(value);
}

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

/** A lower-case UUID version 4 text, as conversation and message ids are written. */
export function isUuidV4(value: unknown): value is string {
  return typeof value === 'string' && UUID_V4.test(value);
}
