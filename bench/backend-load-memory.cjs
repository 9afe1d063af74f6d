// Preloaded into the backend that bench/backend-load.bench.ts starts: on SIGUSR2 it collects
// garbage and prints the heap in use and the resident size, so the benchmark reads the memory
// the backend really holds, not what the collector has yet to take back.
process.on('SIGUSR2', () => {
  globalThis.gc();
  const { heapUsed, rss } = process.memoryUsage();
  process.stdout.write(`memory ${JSON.stringify({ heapUsed, rss })}\n`);
});
