// How long a test, a hook or a wait inside a test may take before it counts as hung. Tests wait on
// events and fake timers, never on the clock, so this only bounds a hang; it is set for a machine
// loaded many times over, where one view can take tens of seconds to render. Every wait inside a
// test gets the same bound, so none gives up before the test itself would.
export const PATIENCE_MS = 120_000;
