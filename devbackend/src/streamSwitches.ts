// How the assistant's answer streams are paced and spoilt. The pace comes from the settings;
// the control surface sets the rest for tests: a slow stream, a stream held until released,
// one that drops mid-block, ends without its final blank line, or sends an error event.

export interface StreamSwitches {
  /** Pause after every event, replacing the configured pace. */
  delayMs?: number;
  /** After this many tokens, wait until released. */
  holdAfterTokens?: number;
  /** After this many tokens, send half a block and close the connection. */
  dropAfterTokens?: number;
  /** After this many tokens, send an error event and end. */
  errorAfterTokens?: number;
  errorMessage?: string;
  /** End the body right after the final answer's data line. */
  withoutFinalBlankLine?: boolean;
}

const COUNTS = ['delayMs', 'holdAfterTokens', 'dropAfterTokens', 'errorAfterTokens'] as const;
const MAX_DELAY_MS = 60_000;

/** The switches of a control request, or the reason they are refused. */
export function readSwitches(body: unknown): StreamSwitches | string {
  if (body === null || typeof body !== 'object' || Array.isArray(body)) return 'a JSON object is required';
  const given = body as Record<string, unknown>;
  const switches: StreamSwitches = {};
  for (const key of Object.keys(given))
    if (![...COUNTS, 'errorMessage', 'withoutFinalBlankLine'].includes(key)) return `unknown switch ${key}`;
  for (const key of COUNTS) {
    const value = given[key];
    if (value === undefined) continue;
    if (typeof value !== 'number' || !Number.isInteger(value) || value < 0 || value > MAX_DELAY_MS)
      return `${key} must be a whole number from 0 to ${MAX_DELAY_MS}`;
    switches[key] = value;
  }
  if (given.errorMessage !== undefined) {
    if (typeof given.errorMessage !== 'string') return 'errorMessage must be a text';
    switches.errorMessage = given.errorMessage;
  }
  if (given.withoutFinalBlankLine !== undefined) {
    if (typeof given.withoutFinalBlankLine !== 'boolean')
      return 'withoutFinalBlankLine must be true or false';
    switches.withoutFinalBlankLine = given.withoutFinalBlankLine;
  }
  return switches;
}

export class StreamControl {
  private current: StreamSwitches = {};
  private held: (() => void)[] = [];

  constructor(private readonly paceMs: number) {}

  get switches(): StreamSwitches {
    return this.current;
  }

  set(switches: StreamSwitches): void {
    this.current = switches;
  }

  /** The pause after each event. */
  get delayMs(): number {
    return this.current.delayMs ?? this.paceMs;
  }

  /** Streams waiting to be released. */
  get heldCount(): number {
    return this.held.length;
  }

  /** Resolves when released (or reset). */
  hold(): Promise<void> {
    return new Promise((resolve) => this.held.push(resolve));
  }

  release(): number {
    const waiting = this.held.splice(0);
    for (const resume of waiting) resume();
    return waiting.length;
  }

  reset(): void {
    this.current = {};
    this.release();
  }
}
