// The one request helper of the service clients, with its failure errors and the timed reads
// and writes that report to telemetry. Kept apart from ./api, which the telemetry module
// itself builds on.
import { ApiError, apiUrl, errorWithFallback, isNetworkFailure, readJsonOrThrow } from './api';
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

/** The JSON of a good answer; a failed one raises `answerFailure`. */
export async function okJson<T = unknown>(response: Response, text: string, withStatus = false): Promise<T> {
  if (!response.ok) throw await answerFailure(response, text, withStatus);
  return (await response.json()) as T;
}

export interface ReadReport<T> {
  event: ThresholdEvent;
  /** Describes the result (undefined after a failure). */
  measures: (result: T | undefined) => PerfMetadata;
}

export interface WriteReport {
  event: AlwaysEvent;
  metadata: PerfMetadata;
}

export interface RequestOptions<T> {
  method?: string;
  /** Sent as the JSON body, with its Content-Type. */
  json?: unknown;
  /** A body sent as it is (a form). */
  body?: BodyInit;
  /** Headers besides the JSON body's Content-Type. */
  headers?: Record<string, string>;
  credentials?: RequestCredentials;
  signal?: AbortSignal;
  /**
   * The usual failure convention: the body's `detail`, else "<label> error: <status>", with
   * the status attached (an `ApiError`).
   */
  label?: string;
  /** The service clients' convention: the body's `detail`, else "<failure>: <status>". */
  failure?: string;
  /** With `failure`: whether the error carries the status. */
  withStatus?: boolean;
  /** Reads the answer, good or failed, instead of the failure convention. */
  read?: (response: Response) => Promise<T>;
  /**
   * The call's error for an answer that cannot be read (not JSON, empty, cut short); by default
   * `UNREADABLE_ANSWER_TEXT` with the status attached.
   */
  unreadable?: (response: Response) => Error;
  /** A read reported when slower than its event's threshold, and always when it failed or got no answer. */
  timedRead?: ReadReport<T>;
  /** A write reported as soon as the answer arrives, whatever its status; nothing without one. */
  timedWrite?: WriteReport;
}

function initOf({
  method,
  json,
  body,
  headers,
  credentials,
  signal,
}: RequestOptions<unknown>): RequestInit | null {
  const init: RequestInit = {};
  if (credentials) init.credentials = credentials;
  if (signal) init.signal = signal;
  if (method) init.method = method;
  if (json !== undefined) {
    init.headers = { 'Content-Type': 'application/json' };
    init.body = JSON.stringify(json);
  } else if (body !== undefined) init.body = body;
  if (headers) init.headers = { ...(init.headers as Record<string, string> | undefined), ...headers };
  return Object.keys(init).length > 0 ? init : null;
}

export const UNREADABLE_ANSWER_TEXT = "The server's answer could not be read";

// What reading an answer raises when its body is not what the call expects: the JSON parser's
// own error (not JSON, empty, cut short), or a body shaped otherwise than the read assumed. A
// connection lost while reading, errors a read raises on purpose, and aborts pass as they are.
// WebKit's reader raises a DOMException named SyntaxError, not the parser's SyntaxError.
const isUnreadable = (error: unknown) =>
  error instanceof SyntaxError ||
  (error instanceof DOMException && error.name === 'SyntaxError') ||
  (error instanceof TypeError && !isNetworkFailure(error));

async function readOf<T>(response: Response, options: RequestOptions<T>): Promise<T> {
  try {
    if (options.read) return await options.read(response);
    if (options.label !== undefined) return await readJsonOrThrow<T>(response, options.label);
    return await okJson<T>(response, options.failure ?? 'Request error', options.withStatus);
  } catch (error) {
    if (!isUnreadable(error)) throw error;
    // A parser's message means nothing to a reader: the call says it in its own words.
    throw options.unreadable?.(response) ?? new ApiError(UNREADABLE_ANSWER_TEXT, response.status);
  }
}

/**
 * The one way the client asks the backend: a path under /api/, what to send, how its answer is
 * read, and what telemetry it reports.
 */
export async function request<T = unknown>(path: string, options: RequestOptions<T> = {}): Promise<T> {
  const url = apiUrl(path);
  const init = initOf(options as RequestOptions<unknown>);
  const send = () => (init ? fetch(url, init) : fetch(url));
  const { timedRead, timedWrite } = options;
  if (timedWrite) {
    const start = perfNow();
    const response = await send();
    perfMark(timedWrite.event, start, { ...timedWrite.metadata, status: response.status }, { always: true });
    return readOf(response, options);
  }
  if (!timedRead) return readOf(await send(), options);
  const start = perfNow();
  let status: PerfStatus = 'error';
  let result: T | undefined;
  let read = false;
  try {
    const response = await send();
    status = response.status;
    result = await readOf(response, options);
    read = true;
    return result;
  } finally {
    // A failed read (an answer that could not be read too) reports whatever its time.
    const threshold = read ? readThresholdMs(PERF_EVENTS[timedRead.event], status) : 0;
    perfMark(timedRead.event, start, { ...timedRead.measures(result), status }, { thresholdMs: threshold });
  }
}
