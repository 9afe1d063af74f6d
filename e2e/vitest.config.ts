import { defineConfig } from 'vitest/config';
import LaneSequencer from './support/lanes.ts';
import { PATIENCE_MS } from './support/patience.ts';

// Within a lane, files share one local backend and one served build, so they run one at a time;
// scripts/e2e.sh runs lanes side by side, each on a network of its own (see e2e/README.md).
export default defineConfig({
  test: {
    name: 'e2e',
    globals: true,
    environment: 'node',
    include: ['e2e/**/*.test.ts'],
    globalSetup: ['e2e/support/global-setup.ts'],
    fileParallelism: false,
    sequence: { sequencer: LaneSequencer },
    // These limits only bound a hang (support/patience.ts); a wait inside a test may take as long
    // as the test.
    testTimeout: PATIENCE_MS,
    hookTimeout: 300_000,
    expect: { poll: { timeout: PATIENCE_MS } },
  },
});
