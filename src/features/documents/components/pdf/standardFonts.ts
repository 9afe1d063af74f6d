// The outlines of the fourteen standard PDF fonts, which a PDF may name without carrying them.
// The library draws every glyph from outlines (no font faces: adding one to the page restyles the
// whole page in WebKit), so it asks for these when a document names a standard font it lacks.
// They are the client's own assets, read once each and kept for the rest of the page.
const FILES: Record<string, string> = import.meta.glob(
  '/node_modules/pdfjs-dist/standard_fonts/*.{pfb,ttf}',
  {
    query: '?url',
    import: 'default',
    eager: true,
  },
);

const byName = new Map(
  Object.entries(FILES).map(([path, url]) => [path.slice(path.lastIndexOf('/') + 1), url]),
);
const read = new Map<string, Promise<Uint8Array>>();

async function fetchFont(url: string): Promise<Uint8Array> {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`Standard font data unavailable (${response.status}).`);
  return new Uint8Array(await response.arrayBuffer());
}

/** The library's standard font data factory, answering from the client's assets. */
export class StandardFontAssets {
  async fetch({ filename }: { filename: string }): Promise<Uint8Array> {
    const url = byName.get(filename);
    if (!url) throw new Error(`No standard font named ${filename}.`);
    let font = read.get(filename);
    if (!font) {
      font = fetchFont(url);
      read.set(filename, font);
      // A failed read (a network cut, say) is tried again by the next document.
      font.catch(() => read.delete(filename));
    }
    return font;
  }
}
