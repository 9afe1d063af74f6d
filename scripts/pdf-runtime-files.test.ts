import { version } from 'pdfjs-dist/package.json';
import { runtimeUrls } from '../src/features/documents/components/pdf/runtimeFiles.ts';
import { pdfRuntimeFiles } from './pdf-runtime-files.ts';

describe('the PDF library’s run-time files in the build', () => {
  const names = pdfRuntimeFiles('node_modules/pdfjs-dist').map((file) => file.fileName);
  const folder = `pdfjs-${version}`;

  it('stand in one folder named by the version, in the library’s own sub-folders', () => {
    expect(names.every((name) => name.startsWith(`${folder}/`))).toBe(true);
    const of = (sub: string) => names.filter((name) => name.startsWith(`${folder}/${sub}/`));
    expect(of('wasm')).toEqual(
      [
        'LICENSE_JBIG2',
        'LICENSE_OPENJPEG',
        'LICENSE_PDFJS_JBIG2',
        'LICENSE_PDFJS_OPENJPEG',
        'LICENSE_PDFJS_QCMS',
        'LICENSE_QCMS',
      ]
        .map((licence) => `${folder}/wasm/${licence}.txt`)
        .concat(['jbig2.wasm', 'openjpeg.wasm', 'qcms_bg.wasm'].map((file) => `${folder}/wasm/${file}`))
        .sort(),
    );
    expect(of('iccs')).toEqual([`${folder}/iccs/CGATS001Compat-v2-micro.icc`, `${folder}/iccs/LICENSE.txt`]);
    expect(of('cmaps')).toContain(`${folder}/cmaps/UniJIS-UCS2-H.bcmap`);
    expect(of('cmaps').length).toBeGreaterThan(150);
    expect(of('standard_fonts')).toContain(`${folder}/standard_fonts/LiberationSans-Regular.ttf`);
    // The script stand-in for WebAssembly stays out.
    expect(names.some((name) => name.endsWith('.js'))).toBe(false);
  });

  it('are where the client tells the library to look', () => {
    const urls = runtimeUrls(version, 'kestrin://localhost/');
    for (const url of Object.values(urls)) {
      const sub = url.slice('kestrin://localhost/'.length);
      expect(names.some((name) => name.startsWith(sub))).toBe(true);
    }
    expect(urls.wasmUrl).toBe(`kestrin://localhost/${folder}/wasm/`);
  });
});
