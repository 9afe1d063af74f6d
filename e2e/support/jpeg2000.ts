// A JPEG 2000 picture made by Debian's OpenJPEG tools (`opj_compress`, package libopenjp2-tools),
// for the scanned exhibit of src/test/runtimePdfs.ts.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { JPX_COLOURS } from '../../src/test/runtimePdfs';

/** A 64 x 64 picture, halves of two colours, as a JPEG 2000 file made by `opj_compress`. */
export function jpegTwoThousand(): Uint8Array {
  const size = 64;
  const pixels = Buffer.alloc(size * size * 3);
  for (let row = 0; row < size; row++)
    for (let col = 0; col < size; col++)
      pixels.set(col < size / 2 ? JPX_COLOURS.left : JPX_COLOURS.right, (row * size + col) * 3);
  const folder = mkdtempSync(join(tmpdir(), 'velbrook-jpx-'));
  try {
    writeFileSync(join(folder, 'in.ppm'), Buffer.concat([Buffer.from(`P6\n${size} ${size}\n255\n`), pixels]));
    try {
      execFileSync('opj_compress', ['-i', join(folder, 'in.ppm'), '-o', join(folder, 'out.jp2')], {
        stdio: 'ignore',
      });
    } catch (error) {
      if ((error as NodeJS.ErrnoException).code === 'ENOENT')
        throw new Error(
          'opj_compress was not found: install libopenjp2-tools (see scripts/apt-packages.txt)',
        );
      throw error;
    }
    return new Uint8Array(readFileSync(join(folder, 'out.jp2')));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
