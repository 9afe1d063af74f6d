// Performance telemetry: timed operations report one small event each to the
// backend, fire-and-forget, when they were slow enough to matter or always.
import { apiUrl } from './api';

export type PerfMetadataValue = string | number | boolean | null | undefined | object;
export type PerfMetadata = Record<string, PerfMetadataValue>;

export interface PerfEvent {
  name: string;
  duration_ms: number;
  path: string;
  metadata: Record<string, string | number | boolean | null>;
}

export interface PerfMarkOptions {
  always?: boolean;
  thresholdMs?: number;
}

export const DEFAULT_THRESHOLD_MS = 750;
export const METADATA_MAX_ENTRIES = 24;
export const METADATA_MAX_TEXT = 240;

/** How each event is sent: every time, or when it took at least that many milliseconds. */
export type PerfRule = 'always' | number;

/** Every event the client sends, with its rule; threshold events always report a failed call. */
export const PERF_EVENTS = {
  'app.shell_paint': 'always',
  'route.paint': 'always',
  'cases.list': 500,
  'case.detail': 500,
  'case.priority.update': 'always',
  'case.docket': 700,
  'case.docket.refresh': 'always',
  'case.docket.acquire': 'always',
  'case.document.date_correct': 'always',
  'case.field_correct': 'always',
  'case.coverages': 700,
  'document.open_url': 700,
  'document.text': 700,
  'document.upload.inline': 'always',
  'document.upload.stage': 'always',
  'document.upload.accepted': 'always',
  'document.upload_to_queryable': 'always',
  'pipeline.process_staged': 'always',
  'pipeline.retry_document': 'always',
  'pipeline.retry_all_failed': 'always',
  'pipeline.queue_cleanup': 'always',
  'pipeline.portfolio_recovery': 'always',
  'pipeline.dismiss_document': 'always',
  'pipeline.trace': 1000,
  'pipeline.review_document': 'always',
  'pipeline.case_extract': 'always',
  'pipeline.case_brief': 'always',
  'pipeline.case_status': 1000,
  'pipeline.staging.approve': 'always',
  'pipeline.staging.reassign': 'always',
  'pipeline.staging.reject': 'always',
  'pipeline.intake.manifest': 'always',
  'pipeline.intake.run': 'always',
  'pipeline.case_integrity': 1000,
  'pipeline.case_failures': 1000,
  'chat.stream.first_status': 'always',
  'chat.stream.first_token': 'always',
  'chat.stream.done': 'always',
  'chat.stream.error': 'always',
} as const satisfies Record<string, PerfRule>;

export type PerfEventName = keyof typeof PERF_EVENTS;

/** `status` of a timed call: the HTTP status of its answer, or "error" when none arrived. */
export type PerfStatus = number | 'error';

export function perfNow(): number {
  return typeof performance !== 'undefined' && typeof performance.now === 'function'
    ? performance.now()
    : Date.now();
}

// Query parameters that only select a view. Anything else (a set-up token, the
// identity provider's code, a user's search text) never leaves the page.
const HARMLESS_QUERY_PARAMETERS = new Set(['tab', 'sidecar', 'docs_view']);

/** The page's path with only harmless query parameters kept; "" outside a browser window. */
export function telemetryPath(): string {
  if (typeof window === 'undefined' || !window.location) return '';
  const { pathname, search } = window.location;
  const kept = new URLSearchParams();
  for (const [key, value] of new URLSearchParams(search))
    if (HARMLESS_QUERY_PARAMETERS.has(key)) kept.append(key, value);
  const query = kept.toString();
  return query ? `${pathname}?${query}` : pathname;
}

export function trimMetadata(metadata: PerfMetadata): PerfEvent['metadata'] {
  const trimmed: PerfEvent['metadata'] = {};
  const entries = Object.entries(metadata)
    .filter(([, value]) => value !== undefined)
    .slice(0, METADATA_MAX_ENTRIES);
  for (const [key, value] of entries) {
    if (value === null || typeof value === 'boolean' || typeof value === 'number') trimmed[key] = value;
    else trimmed[key] = String(value).slice(0, METADATA_MAX_TEXT);
  }
  return trimmed;
}

function post(event: PerfEvent): void {
  if (typeof window === 'undefined' || typeof fetch !== 'function') return;
  try {
    fetch(apiUrl('/api/telemetry/perf'), {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ events: [event] }),
      credentials: 'include',
      // Lets an event raised while the page closes still arrive.
      keepalive: true,
    }).catch(() => undefined);
  } catch {
    // Telemetry never affects the caller.
  }
}

/** Reports an event when it took at least its threshold, or always; returns what was sent. */
export function perfMark(
  name: string,
  start: number,
  metadata: PerfMetadata = {},
  options: PerfMarkOptions = {},
): PerfEvent | null {
  const started = Number(start);
  if (!name || !Number.isFinite(started)) return null;
  const duration = Math.max(0, perfNow() - started);
  if (!options.always && duration < (options.thresholdMs ?? DEFAULT_THRESHOLD_MS)) return null;
  const event: PerfEvent = {
    name,
    duration_ms: Math.round(duration),
    path: telemetryPath(),
    metadata: trimMetadata(metadata),
  };
  post(event);
  return event;
}

/** A read's threshold, dropping to 0 once it failed, so every failed read reports. */
export function readThresholdMs(thresholdMs: number, status: PerfStatus): number {
  return status === 'error' || status >= 400 ? 0 : thresholdMs;
}

/**
 * The timed-wrapper convention: take `start` with `perfNow` just before the request,
 * then report once the answer is known (for reads in a finally step, so failures
 * report too) with `status` the HTTP status or "error". The catalogue decides
 * whether the event is sent always or by its threshold.
 */
export function perfReport(
  name: PerfEventName,
  start: number,
  status: PerfStatus,
  metadata: PerfMetadata = {},
): PerfEvent | null {
  const rule: PerfRule = PERF_EVENTS[name];
  const withStatus = { ...metadata, status };
  return rule === 'always'
    ? perfMark(name, start, withStatus, { always: true })
    : perfMark(name, start, withStatus, { thresholdMs: readThresholdMs(rule, status) });
}
