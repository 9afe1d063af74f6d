// The backend's failure convention: a JSON body with `detail`.

export class HttpError extends Error {
  constructor(
    readonly status: number,
    readonly detail: unknown,
  ) {
    super(typeof detail === 'string' ? detail : JSON.stringify(detail));
  }
}

export function fail(status: number, detail: unknown): never {
  throw new HttpError(status, detail);
}

export const notFound = (detail = 'Not found'): never => fail(404, detail);
export const forbidden = (detail = 'Forbidden'): never => fail(403, detail);

/** A positive integer path id, or a 404 for anything else (ids are never guessed from text). */
export function pathId(value: unknown, what = 'Not found'): number {
  const text = String(value ?? '');
  if (!/^[1-9][0-9]{0,15}$/.test(text)) notFound(what);
  const id = Number(text);
  if (!Number.isSafeInteger(id)) notFound(what);
  return id;
}

/** The cache-control of an answer that carries a secret (a set-up link, a plaintext key). */
export const NO_STORE = 'no-store';
