import { formatSubmissionSize, siloDetailText, siloHealthReportOf, submissionDate } from './model';

describe('the submissions review', () => {
  it.each<[unknown, string]>([
    [1_572_864, '1.5 MB'],
    [10, '1 KB'],
    [0, '1 KB'],
    [3 * 1024 ** 3, '3.0 GB'],
    [undefined, '—'],
    [Number.POSITIVE_INFINITY, '—'],
    ['1024', '—'],
  ])('writes a size of %j as %j', (bytes, text) => {
    expect(formatSubmissionSize(bytes)).toBe(text);
  });

  it.each([
    [{ submitted_at: '2026-03-05T12:00:00Z', created_at: '2026-01-01T12:00:00Z' }, 'Mar 5'],
    [{ submitted_at: null, created_at: '2026-01-09T12:00:00Z' }, 'Jan 9'],
    [{ submitted_at: 'garbage' }, '—'],
    [{}, '—'],
  ])('dates %j as %j', (submission, text) => {
    expect(submissionDate(submission)).toBe(text);
  });
});

describe('silo health', () => {
  it.each<[unknown, string]>([
    [null, '—'],
    [undefined, '—'],
    ['feed current', 'feed current'],
    [{ latency_ms: 42, chunks: 1200, ok: true }, 'latency_ms 42 · chunks 1200 · ok true'],
    [{ nested: { a: 1 } }, 'nested {"a":1}'],
    [7, '7'],
  ])('writes a detail of %j as %j', (detail, text) => {
    expect(siloDetailText(detail)).toBe(text);
  });

  it.each<[unknown, object]>([
    [
      { checked: 2, healthy: 1, silos: [{ slug: 'a' }, 'junk'] },
      { checked: 2, healthy: 1, silos: [{ slug: 'a' }] },
    ],
    [
      { checked: 4, healthy: 4, silos: 'all' },
      { checked: 0, healthy: 0, silos: [] },
    ],
    [null, { checked: 0, healthy: 0, silos: [] }],
  ])('reads a probe answer %j', (body, report) => {
    expect(siloHealthReportOf(body)).toEqual(report);
  });
});
