// How large a request body each route reads, so no one can make the backend hold more than a
// route could ever need: a JSON write takes a few hundred KB, the small writes below less,
// sized to their own caps with room for JSON escaping. Uploads are multipart forms, bounded
// by the form limits in server.ts and each upload route's file limit instead.
const KIB = 1024;

export const BODY_LIMITS = {
  /** Every JSON route not named below. */
  json: 256 * KIB,
  /** A question of up to 4,000 characters with its pinned documents and silos. */
  chatStream: 32 * KIB,
  /** A batch of up to 50 performance events. */
  telemetry: 64 * KIB,
  preferences: 64 * KIB,
  /** A note of up to 20,000 characters. */
  note: 128 * KIB,
  /** A message of up to 10,000 characters with its document references. */
  message: 64 * KIB,
  /** A submission's manifest: up to 5,000 file names and sizes. */
  submissionManifest: 2 * 1024 * KIB,
} as const;

/** The detail of a 413 for a body over the route's limit. */
export const tooLarge = (limit: number) =>
  `The request body is too large: this request takes at most ${Math.round(limit / KIB)} KB.`;
