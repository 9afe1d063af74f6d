// The request steps the service clients share: JSON bodies, failure errors, and the
// timed reads and writes that report to telemetry. Kept apart from ./api, which the
// telemetry module itself builds on.
import { errorWithFallback } from './api';
import {
  PERF_EVENTS,
  perfMark,
  perfNow,
  readThresholdMs,
  type PerfEventName,
  type PerfMetadata,
  type PerfStatus,
} from './telemetry';

type EventsWhoseRule<Rule> = {
  [Name in PerfEventName]: (typeof PERF_EVENTS)[Name] extends Rule ? Name : never;
}[PerfEventName];

/** Events sent by their threshold: the timed reads. */
export type ThresholdEvent = EventsWhoseRule<number>;
/** Events sent every time: the writes. */
export type AlwaysEvent = EventsWhoseRule<'always'>;

/**
 * The error of a failed answer: the body's `detail`, else "<text>: <status>". Only
 * callers that must tell statuses apart ask for the status (an `ApiError`).
 */
export async function answerFailure(response: Response, text: string, withStatus = false): Promise<Error> {
  const error = await errorWithFallback(response, `${text}: ${response.status}`);
  return withStatus ? error : new Error(error.message);
}

export function jsonInit(method: string, body: unknown, extra: RequestInit = {}): RequestInit {
  return { ...extra, method, headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) };
}

/** The JSON of a good answer; a failed one raises `answerFailure`. */
export async function okJson<T = unknown>(response: Response, text: string, withStatus = false): Promise<T> {
  if (!response.ok) throw await answerFailure(response, text, withStatus);
  return (await response.json()) as T;
}

/** An untimed read. */
export async function plainRead<T = unknown>(url: string, text: string, signal?: AbortSignal): Promise<T> {
  const response = await (signal ? fetch(url, { signal }) : fetch(url));
  return okJson<T>(response, text);
}

/** A write: reported as soon as the answer arrives, whatever its status; nothing without one. */
export async function timedWrite<T = unknown>(
  url: string,
  init: RequestInit,
  event: AlwaysEvent,
  metadata: PerfMetadata,
  text: string,
  withStatus = false,
): Promise<T> {
  const start = perfNow();
  const response = await fetch(url, init);
  perfMark(event, start, { ...metadata, status: response.status }, { always: true });
  return okJson<T>(response, text, withStatus);
}

/**
 * A read reported when slower than its event's threshold, and always when it failed or got
 * no answer; `measures` describes the result (undefined after a failure).
 */
export async function timedRead<T>(
  event: ThresholdEvent,
  url: string,
  readAnswer: (response: Response) => Promise<T>,
  measures: (result: T | undefined) => PerfMetadata,
): Promise<T> {
  const start = perfNow();
  let status: PerfStatus = 'error';
  let result: T | undefined;
  try {
    const response = await fetch(url);
    status = response.status;
    result = await readAnswer(response);
    return result;
  } finally {
    perfMark(
      event,
      start,
      { ...measures(result), status },
      { thresholdMs: readThresholdMs(PERF_EVENTS[event], status) },
    );
  }
}
