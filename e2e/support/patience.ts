// Tests wait for what they check, never for the clock: this bounds only a hang, and a loaded
// 2-core machine can take many seconds over what an idle one does in one. Every wait (a locator's,
// `expect.poll`, a loop on the window or the backend) may take as long as the test itself.
export const PATIENCE_MS = 120_000;
