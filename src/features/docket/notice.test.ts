import { readDocketRecord, type DocketEntry } from './model';
import {
  ACCEPTED_MESSAGE,
  GONE_MESSAGE,
  NEEDS_ATTENTION_MESSAGE,
  acceptedNotice,
  failedNotice,
  noticeAfterDocket,
  startedNotice,
} from './notice';

const entry: DocketEntry = {
  id: 4,
  document_name: 'VERIFIED ANSWER',
  can_acquire: true,
  acquisition_mode: 'order',
};
const working = { ...startedNotice(entry), message: 'Order placed with the court' };
const docketWith = (...entries: Partial<DocketEntry>[]) =>
  readDocketRecord({ entries: entries.map((e) => ({ id: 4, ...e })) })!;

describe('a working notice follows its entry', () => {
  it.each([
    [
      'gone from the mirror',
      readDocketRecord({ entries: [{ id: 5 }] })!,
      { status: 'error', message: GONE_MESSAGE },
    ],
    [
      'acquired and linked',
      docketWith({ acquisition_status: 'acquired', linked_document_id: 812 }),
      { status: 'complete', documentId: 812, message: null },
    ],
    [
      'acquired without a document yet',
      docketWith({ acquisition_status: 'acquired', queue_progress: 'Storing' }),
      { status: 'working', message: 'Storing' },
    ],
    [
      'failed with its error',
      docketWith({ queue_status: 'failed', queue_error: 'Court refused the order' }),
      { status: 'error', message: 'Court refused the order' },
    ],
    [
      'failed without one',
      docketWith({ acquisition_status: 'failed' }),
      { status: 'error', message: NEEDS_ATTENTION_MESSAGE },
    ],
    [
      'moving on',
      docketWith({ queue_status: 'downloading', queue_progress: 'Downloading: 40%' }),
      { message: 'Downloading: 40%' },
    ],
    [
      'with nothing new to say',
      docketWith({ queue_status: 'downloading' }),
      { message: 'Order placed with the court' },
    ],
  ])('%s', (_, docket, expected) => {
    expect(noticeAfterDocket(working, docket)).toMatchObject({
      entryId: 4,
      title: 'VERIFIED ANSWER',
      ...expected,
    });
  });

  it.each([
    ['a finished notice', { ...working, status: 'complete' as const }],
    ['a notice without its entry', { ...working, entryId: null }],
    ['no notice', null],
  ])('leaves %s as it is', (_, notice) => {
    expect(noticeAfterDocket(notice, docketWith())).toBe(notice);
  });
});

describe('the acquisition answer', () => {
  it.each([
    [
      'already acquired with its document',
      { acquisition: { status: 'already_acquired', queue_id: 'q-1', document_id: 812 } },
      { status: 'complete', queueId: 'q-1', documentId: 812, message: null },
    ],
    [
      'accepted without a document',
      { acquisition: { status: 'queued', queue_id: 'q-2', document_id: null } },
      { status: 'working', queueId: 'q-2', documentId: null, message: ACCEPTED_MESSAGE },
    ],
    ['without an acquisition', {}, { status: 'working', message: ACCEPTED_MESSAGE }],
  ])('%s', (_, answer, expected) => {
    expect(acceptedNotice(entry, answer)).toMatchObject({ mode: 'order', entryId: 4, ...expected });
  });

  it('fails with the message, else its own, and watches no entry', () => {
    expect(failedNotice(entry, 'Quota exhausted')).toMatchObject({
      status: 'error',
      message: 'Quota exhausted',
      entryId: null,
    });
    expect(failedNotice({ id: 2 }, '')).toMatchObject({
      mode: 'download',
      title: 'this docket document',
      message: 'The docket acquisition did not complete.',
    });
  });
});
