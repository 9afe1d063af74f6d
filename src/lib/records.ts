// Answers, stored values and citations are read field by field; only a plain object
// (not null, not a list) has fields to read.

export type UnknownRecord = Record<string, unknown>;

export function isRecord(value: unknown): value is UnknownRecord {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

/** The value when it is a plain object, else null; for chained field reads. */
export function asRecord(value: unknown): UnknownRecord | null {
  return isRecord(value) ? value : null;
}
