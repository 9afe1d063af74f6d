// Splits the browser test files between lanes (`--shard=<lane>/<lanes>`, see scripts/e2e.sh) so
// that the lanes take about as long: the longest file first, each to the lane with the least so
// far. A file weighs its duration in the last run here, or, when it has none, its size at the
// rate the measured files show. Every lane computes the same split from the same cache.
import { statSync } from 'node:fs';
import { relative } from 'node:path';
import { BaseSequencer, type TestSpecification } from 'vitest/node';

export default class LaneSequencer extends BaseSequencer {
  override async shard(files: TestSpecification[]): Promise<TestSpecification[]> {
    const { index, count } = this.ctx.config.shard!;
    const measured = files.map((spec) => {
      const key = `${spec.project.name}:${relative(this.ctx.config.root, spec.moduleId)}`;
      return {
        spec,
        name: spec.moduleId,
        size: statSync(spec.moduleId).size,
        duration: this.ctx.cache.getFileTestResults(key)?.duration,
      };
    });
    const known = measured.filter((file) => file.duration !== undefined);
    const perByte =
      known.length > 0
        ? known.reduce((sum, file) => sum + file.duration!, 0) /
          known.reduce((sum, file) => sum + file.size, 0)
        : 1;
    const weighed = measured
      .map((file) => ({ ...file, weight: file.duration ?? file.size * perByte }))
      .sort((a, b) => b.weight - a.weight || a.name.localeCompare(b.name));
    const lanes = Array.from({ length: count }, () => ({ load: 0, files: [] as TestSpecification[] }));
    for (const file of weighed) {
      const lightest = lanes.reduce((least, lane) => (lane.load < least.load ? lane : least));
      lightest.load += file.weight;
      lightest.files.push(file.spec);
    }
    return lanes[index - 1]!.files;
  }
}
