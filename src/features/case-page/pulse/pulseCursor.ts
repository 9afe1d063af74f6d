// The change cursor of a matter pulse: equal for two pulses exactly when what they show is
// equal. Lists are sorted, so a backend that reorders them raises no refresh.
import { asRecord, isRecord } from '../../../lib/records';

function fieldsOf(entry: unknown, fields: readonly string[]): unknown[] {
  const record = asRecord(entry);
  return fields.map((field) => record?.[field] ?? null);
}

function sortedEntries(list: unknown, fields: readonly string[], flags: readonly string[] = []): string[] {
  if (!Array.isArray(list)) return [];
  return list
    .map((entry) => {
      const values = fieldsOf(entry, fields);
      const record = asRecord(entry);
      return JSON.stringify([...values, ...flags.map((flag) => Boolean(record?.[flag]))]);
    })
    .sort();
}

/** The cursor as JSON text; null for a pulse that is no object. */
export function pulseCursor(pulse: unknown): string | null {
  if (!isRecord(pulse)) return null;
  const snapshot = asRecord(pulse.snapshot) ?? {};
  return JSON.stringify({
    changes: sortedEntries(pulse.recent_changes, ['kind', 'at', 'document_id', 'snapshot_id', 'label']),
    documents: sortedEntries(pulse.recent_documents, ['id', 'filename', 'document_type', 'created_at']),
    snapshot: [
      ...fieldsOf(snapshot, [
        'available',
        'has_snapshot',
        'id',
        'version',
        'created_at',
        'stale_at',
        'stale_reason',
      ]),
      Boolean(snapshot.is_stale),
    ],
    projections: sortedEntries(
      pulse.projection_freshness,
      ['projection', 'rows', 'last_built_at', 'latest_assertion_at'],
      ['stale'],
    ),
  });
}
