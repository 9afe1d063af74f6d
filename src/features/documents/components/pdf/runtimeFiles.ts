// The PDF library's run-time files: character maps, the standard fonts' outlines, the image
// decoders (JPEG 2000, JBIG2, colour profiles) and the CMYK profile they read. The build copies
// them from the package into one folder of the client's own origin, named by the library's
// version so that a cached file never meets a worker of another version; the library's worker
// fetches them from there by name, only when a document needs one.

/** The folder below the site's root; the build writes to it, the client reads from it. */
export const runtimeFolder = (version: string) => `pdfjs-${version}`;

export interface RuntimeUrls {
  cMapUrl: string;
  standardFontDataUrl: string;
  wasmUrl: string;
  iccUrl: string;
}

/**
 * The library's options naming the folders below the site's root, as absolute addresses: the
 * worker resolves a relative one against its own script's.
 */
export function runtimeUrls(version: string, siteRoot: string): RuntimeUrls {
  const folder = (name: string) => new URL(`${runtimeFolder(version)}/${name}/`, siteRoot).href;
  return {
    cMapUrl: folder('cmaps'),
    standardFontDataUrl: folder('standard_fonts'),
    wasmUrl: folder('wasm'),
    iccUrl: folder('iccs'),
  };
}
