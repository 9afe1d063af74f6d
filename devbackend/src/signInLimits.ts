// Failed sign-ins are limited per address and per client, so no one can try passwords at
// length or load the key derivation. A sign-in takes a place in both counts before its
// password is checked and gives it back when it succeeds: only failures count, and parallel
// attempts cannot all slip through. A reset of the test control surface starts the counts over.
import type { FastifyInstance, FastifyRequest } from 'fastify';

export const FAILED_SIGN_INS_PER_ADDRESS = 10;
export const FAILED_SIGN_INS_PER_CLIENT = 50;
const WINDOW_MS = 15 * 60 * 1000;

type Limiter = ReturnType<FastifyInstance['createRateLimit']>;

const addressOf = (request: FastifyRequest): string => {
  const email = (request.body as { email?: unknown } | null)?.email;
  return typeof email === 'string' ? email.trim().toLowerCase() : '';
};

export class SignInLimits {
  private round = 0;
  private readonly limiters: Limiter[];

  /** `app` has the rate-limit plugin registered. */
  constructor(app: FastifyInstance) {
    const limiter = (max: number, key: (request: FastifyRequest) => string) =>
      app.createRateLimit({ max, timeWindow: WINDOW_MS, keyGenerator: (r) => `${this.round}:${key(r)}` });
    this.limiters = [
      limiter(FAILED_SIGN_INS_PER_ADDRESS, (r) => `address:${addressOf(r)}`),
      limiter(FAILED_SIGN_INS_PER_CLIENT, (r) => `client:${r.ip}`),
    ];
  }

  /**
   * Takes the attempt's places: the seconds until another attempt may be made when a count is
   * full, else null and `succeeded` gives the places back.
   */
  async take(
    request: FastifyRequest,
  ): Promise<{ retryAfter: number | null; succeeded: () => Promise<void> }> {
    const results = await Promise.all(this.limiters.map((limit) => limit(request)));
    const full = results.filter((r) => !r.isAllowed && r.isExceeded);
    return {
      retryAfter: full.length ? Math.max(...full.map((r) => (r.isAllowed ? 0 : r.ttlInSeconds))) : null,
      succeeded: async () => {
        await Promise.all(this.limiters.map((limit) => limit(request, { refund: true })));
      },
    };
  }

  /** Forgets every count (a test control reset). */
  reset(): void {
    this.round += 1;
  }
}
