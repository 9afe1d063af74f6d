// The backend's base address and its usual failure convention.
import { API_BASE } from './config';

export { API_BASE };

/** An error answer of the backend: the body's `detail`, else "<Label> error: <status>", with the status. */
export class ApiError extends Error {
  readonly status: number;
  constructor(message: string, status: number) {
    super(message);
    this.name = 'ApiError';
    this.status = status;
  }
}

/** The text of a failure, as messages quote it. */
export const messageOf = (error: unknown): string => (error instanceof Error ? error.message : String(error));

export const NETWORK_FAILURE_TEXT = 'Could not reach the server. Check your connection and try again.';

// What a browser's fetch raises when no answer came at all: its own words, which mean nothing
// to a reader (Chromium "Failed to fetch", or "network error" for an answer cut off while read,
// WebKit "Load failed" or "Could not connect to the server.", others "NetworkError when attempting
// to fetch resource.").
const NO_ANSWER =
  /^(failed to fetch|load failed|network error|could not connect to the server|network ?error when attempting to fetch resource|network request failed|the network connection was lost)\.?$/i;

/** Whether a failure is a request that got no answer (offline, server down, connection cut). */
export function isNetworkFailure(error: unknown): boolean {
  return error instanceof TypeError && NO_ANSWER.test(error.message.trim());
}

/** A failure as a reader sees it: the plain network sentence, else its message, else `fallback`. */
export function failureText(error: unknown, fallback = ''): string {
  if (isNetworkFailure(error)) return NETWORK_FAILURE_TEXT;
  return (error instanceof Error && error.message) || fallback;
}

/** The HTTP status a failure carries, when it is an `ApiError`. */
export function apiErrorStatus(error: unknown): number | undefined {
  return error instanceof ApiError ? error.status : undefined;
}

/** A `detail` that is not text (a list of validation errors, say) becomes its JSON text. */
export function detailText(detail: unknown): string | null {
  if (detail === undefined || detail === null || detail === '') return null;
  if (typeof detail === 'string') return detail;
  try {
    return JSON.stringify(detail);
  } catch {
    return String(detail);
  }
}

/** The body of an answer as JSON; anything unreadable counts as an empty object. */
export async function bodyOf(response: Response): Promise<Record<string, unknown>> {
  try {
    const body: unknown = await response.json();
    return body && typeof body === 'object' ? (body as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

/** The `ApiError` of an error answer: its `detail`, else the given message. */
export async function errorWithFallback(response: Response, fallback: string): Promise<ApiError> {
  const body = await bodyOf(response);
  return new ApiError(detailText(body.detail) ?? fallback, response.status);
}

export function errorFromResponse(response: Response, label: string): Promise<ApiError> {
  return errorWithFallback(response, `${label} error: ${response.status}`);
}

export async function readJsonOrThrow<T = unknown>(response: Response, label: string): Promise<T> {
  if (!response.ok) throw await errorFromResponse(response, label);
  return (await response.json()) as T;
}

/** For endpoints that may answer 204 No Content. */
export async function readJsonOrNullOrThrow<T = unknown>(
  response: Response,
  label: string,
): Promise<T | null> {
  if (!response.ok) throw await errorFromResponse(response, label);
  if (response.status === 204) return null;
  return (await response.json()) as T;
}

/** `API_BASE` followed by a path under /api/. */
export function apiUrl(path: string): string {
  return `${API_BASE}${path.startsWith('/') ? path : `/${path}`}`;
}
