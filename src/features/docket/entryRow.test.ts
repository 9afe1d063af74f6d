import { entryAction } from './entryRow';
import type { DocketEntry } from './model';

const doc = (fields: Partial<DocketEntry> = {}): DocketEntry => ({
  id: 1,
  entry_kind: 'document',
  ...fields,
});

describe('the action of a docket row', () => {
  it.each([
    [
      'a linked document, to a viewer',
      doc({ linked_document_id: 8 }),
      true,
      false,
      { kind: 'open', documentId: 8 },
    ],
    [
      'a failed acquisition whose document was linked meanwhile',
      doc({ queue_status: 'failed', linked_document_id: 8 }),
      false,
      false,
      { kind: 'open', documentId: 8 },
    ],
    ['an unlinked row, to a viewer', doc({ can_acquire: true }), true, false, { kind: 'none' }],
    [
      'a failed acquisition',
      doc({ acquisition_status: 'failed' }),
      false,
      false,
      { kind: 'retry', busy: false },
    ],
    [
      'a failed acquisition being retried',
      doc({ queue_status: 'failed' }),
      false,
      true,
      { kind: 'retry', busy: true },
    ],
    [
      'an acquirable download',
      doc({ can_acquire: true }),
      false,
      false,
      { label: 'Acquire', disabled: false },
    ],
    [
      'an acquirable order',
      doc({ can_acquire: true, acquisition_mode: 'order' }),
      false,
      false,
      { label: 'Request', disabled: false },
    ],
    [
      'a download being asked for',
      doc({ can_acquire: true }),
      false,
      true,
      { label: 'Acquiring', disabled: true, busy: true },
    ],
    [
      'an order being asked for',
      doc({ can_acquire: true, requires_unicourt_order: true }),
      false,
      true,
      { label: 'Fetching…' },
    ],
    [
      'an order in flight',
      doc({ queue_status: 'ordering' }),
      false,
      false,
      { label: 'Ordering…', disabled: true },
    ],
    [
      'a document processing',
      doc({ queue_status: 'processing', can_acquire: true }),
      false,
      false,
      { label: 'Processing…', disabled: true },
    ],
    [
      'a download in flight',
      doc({ queue_status: 'storing' }),
      false,
      false,
      { label: 'In progress…', disabled: true },
    ],
    [
      'an event that names a motion',
      doc({ entry_kind: 'event', entry_text: 'Notice of Motion' }),
      false,
      false,
      { label: 'No UniCourt document ID', disabled: true },
    ],
    [
      'an event only',
      doc({ entry_kind: 'event', entry_text: 'Conference held' }),
      false,
      false,
      { label: 'Event only', disabled: true },
    ],
    [
      'a document that cannot be had',
      doc({ can_acquire: false }),
      false,
      false,
      { label: 'Unavailable', disabled: true },
    ],
  ])('for %s', (_, entry, readOnly, acquiring, expected) => {
    expect(entryAction(entry, readOnly, acquiring)).toMatchObject(expected);
  });
});
