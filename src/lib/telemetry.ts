// Performance telemetry. Placeholder signatures until the reporter lands.
export interface PerfEvent {
  name: string;
  duration_ms: number;
  path: string;
  metadata: Record<string, unknown>;
}

export interface PerfMarkOptions {
  always?: boolean;
  thresholdMs?: number;
}

export function perfNow(): number {
  return typeof performance !== 'undefined' ? performance.now() : Date.now();
}

export function perfMark(
  _name: string,
  _start: number,
  _metadata: Record<string, unknown> = {},
  _options: PerfMarkOptions = {},
): PerfEvent | null {
  return null;
}
