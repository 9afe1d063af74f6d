// Per-person state held by modules that load on demand. Each registers its reset when it
// loads, so a sign-out clears it without the entry code importing (and so loading) them;
// a module never loaded holds nothing to clear.
const resets = new Set<() => void>();

/** Registers a reset to run whenever the signed-in person's state is forgotten. */
export function onForgetUser(reset: () => void): void {
  resets.add(reset);
}

/** Runs every registered reset. */
export function forgetUser(): void {
  for (const reset of resets) reset();
}
