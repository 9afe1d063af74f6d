// Small PDFs as users' documents are, built byte by byte: a scanned page whose picture is JPEG 2000
// (its file made by the caller, e2e/support/jpeg2000.ts), a fax-style page in JBIG2 and a Japanese
// contract in a font the PDF names without carrying, which need the PDF library's run-time files;
// and a typeset line with curly quotes and a dotless i under a diaeresis. Each page also says in a
// standard font what it shows.

type PdfObject = string | { dict: string; stream: Uint8Array };

/** A PDF of the objects (numbered from 1, the first the catalog), with its cross-reference table. */
export function buildPdf(objects: PdfObject[]): Uint8Array {
  const parts: Uint8Array[] = [];
  let length = 0;
  const put = (chunk: string | Uint8Array) => {
    const bytes = typeof chunk === 'string' ? new TextEncoder().encode(chunk) : chunk;
    parts.push(bytes);
    length += bytes.length;
  };
  put('%PDF-1.7\n%\xe2\xe3\xcf\xd3\n');
  const offsets = objects.map((object, i) => {
    const at = length;
    if (typeof object === 'string') put(`${i + 1} 0 obj\n${object}\nendobj\n`);
    else {
      put(`${i + 1} 0 obj\n<<${object.dict}/Length ${object.stream.length}>>\nstream\n`);
      put(object.stream);
      put('\nendstream\nendobj\n');
    }
    return at;
  });
  const xref = length;
  put(`xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`);
  put(offsets.map((at) => `${String(at).padStart(10, '0')} 00000 n \n`).join(''));
  put(`trailer\n<</Size ${objects.length + 1}/Root 1 0 R>>\nstartxref\n${xref}\n%%EOF\n`);
  const out = new Uint8Array(length);
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

/** Where the picture of each page stands, in PDF units from the page's bottom left. */
export const PICTURE = { x: 72, y: 432, width: 288, height: 288 } as const;
const PAGE = '/MediaBox[0 0 612 792]';
const HELVETICA = '<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>';

/** One page showing one image XObject (object 5) with a caption line under it. */
function picturePage(caption: string, image: { dict: string; stream: Uint8Array }): Uint8Array {
  const { x, y, width, height } = PICTURE;
  const content = `q ${width} 0 0 ${height} ${x} ${y} cm /Im1 Do Q BT /F1 12 Tf 72 400 Td (${caption}) Tj ET`;
  return buildPdf([
    '<</Type/Catalog/Pages 2 0 R>>',
    '<</Type/Pages/Kids[3 0 R]/Count 1>>',
    `<</Type/Page/Parent 2 0 R${PAGE}/Resources<</Font<</F1 4 0 R>>/XObject<</Im1 5 0 R>>>>/Contents 6 0 R>>`,
    HELVETICA,
    image,
    { dict: '', stream: new TextEncoder().encode(content) },
  ]);
}

/** The colours of the JPEG 2000 picture: its left half red, its right half blue. */
export const JPX_COLOURS = { left: [220, 30, 30], right: [30, 60, 220] } as const;

/** A scanned exhibit: one page whose picture is the JPEG 2000 file (or whatever bytes stand in for it). */
export function jpxPdf(jpx: Uint8Array): Uint8Array {
  return picturePage('Exhibit C: photograph of the scaffold', {
    dict: '/Type/XObject/Subtype/Image/Width 64/Height 64/ColorSpace/DeviceRGB/BitsPerComponent 8/Filter/JPXDecode',
    stream: jpx,
  });
}

// JBIG2's generic region coded as MMR (the fax coding of T.6) needs only its vertical modes for a
// shape whose edges move at most three pixels from row to row: a wedge growing from the right.
const V0 = '1';
const VL1 = '010';
const VL3 = '0000010';
export const JBIG2_SIZE = 64;
/** Where row `r` of the JBIG2 picture turns black (up to its right edge). */
export const jbig2Edge = (row: number) => Math.max(JBIG2_SIZE - 1 - 3 * row, 15);

function mmrWedge(): Uint8Array {
  let bits = '';
  for (let row = 0; row < JBIG2_SIZE; row++) {
    // The edge against the row above (an imaginary white row above the first), then the end.
    const shift = row === 0 ? jbig2Edge(0) - JBIG2_SIZE : jbig2Edge(row) - jbig2Edge(row - 1);
    bits += ({ [-1]: VL1, [-3]: VL3, 0: V0 } as Record<number, string>)[shift]! + V0;
  }
  bits = bits.padEnd(Math.ceil(bits.length / 8) * 8, '0');
  return Uint8Array.from(bits.match(/.{8}/g)!, (byte) => parseInt(byte, 2));
}

const u32 = (n: number) => [(n >>> 24) & 255, (n >>> 16) & 255, (n >>> 8) & 255, n & 255];

/** A segment of an embedded JBIG2 stream, of page 1 and referring to none. */
function segment(number: number, type: number, data: number[]): number[] {
  return [...u32(number), type, 0, 1, ...u32(data.length), ...data];
}

/** The JBIG2 stream: the page's information, then one immediate generic region coded as MMR. */
export function jbig2Stream(): Uint8Array {
  const size = u32(JBIG2_SIZE);
  const pageInfo = [...size, ...size, ...u32(0), ...u32(0), 0, 0, 0];
  const region = [...size, ...size, ...u32(0), ...u32(0), 0, /* MMR */ 1, ...mmrWedge()];
  return Uint8Array.from([...segment(0, 48, pageInfo), ...segment(1, 38, region)]);
}

/** A fax of one page whose picture is JBIG2, black where the stream's bits are 1. */
export function jbig2Pdf(): Uint8Array {
  return picturePage('Fax cover: site plan', {
    dict: `/Type/XObject/Subtype/Image/Width ${JBIG2_SIZE}/Height ${JBIG2_SIZE}/ColorSpace/DeviceGray/BitsPerComponent 1/Filter/JBIG2Decode`,
    stream: jbig2Stream(),
  });
}

/** The Japanese words the contract shows ("contract document"), and where their line stands. */
export const CJK_TEXT = '契約書';
export const CJK_LINE = { x: 72, y: 700, size: 48 } as const;
/** The contract's seal, a square filled in a CMYK red, which the library turns into RGB by a colour profile. */
export const SEAL = { x: 400, y: 650, size: 100 } as const;
/**
 * The seal's red as the profile gives it; the library's own formula, used when the profile or its
 * decoder cannot be read, gives about (249, 76, 63).
 */
export const SEAL_RGB = [226, 63, 52] as const;

/**
 * A contract in a Japanese font the PDF names but does not carry: its codes are UCS-2, which only
 * the character maps turn into the font's glyph numbers and back into text.
 */
export function cjkPdf(): Uint8Array {
  const codes = [...CJK_TEXT].map((ch) => ch.codePointAt(0)!.toString(16).padStart(4, '0')).join('');
  const { x, y, size } = CJK_LINE;
  const seal = `0 0.9 0.85 0.05 k ${SEAL.x} ${SEAL.y} ${SEAL.size} ${SEAL.size} re f 0 g`;
  const content = `BT /F1 ${size} Tf ${x} ${y} Td <${codes}> Tj ET BT /F2 12 Tf 72 640 Td (Lease agreement, Japanese original) Tj ET ${seal}`;
  return buildPdf([
    '<</Type/Catalog/Pages 2 0 R>>',
    '<</Type/Pages/Kids[3 0 R]/Count 1>>',
    `<</Type/Page/Parent 2 0 R${PAGE}/Resources<</Font<</F1 4 0 R/F2 7 0 R>>>>/Contents 6 0 R>>`,
    '<</Type/Font/Subtype/Type0/BaseFont/HeiseiMin-W3/Encoding/UniJIS-UCS2-H/DescendantFonts[5 0 R]>>',
    '<</Type/Font/Subtype/CIDFontType0/BaseFont/HeiseiMin-W3/CIDSystemInfo<</Registry(Adobe)/Ordering(Japan1)/Supplement 2>>/FontDescriptor 8 0 R/DW 1000>>',
    { dict: '', stream: new TextEncoder().encode(content) },
    HELVETICA,
    '<</Type/FontDescriptor/FontName/HeiseiMin-W3/Flags 6/FontBBox[-123 -257 1001 910]/ItalicAngle 0/Ascent 859/Descent -141/CapHeight 709/StemV 69>>',
  ]);
}

/** A line as typeset: a curly apostrophe and quotes, and "naïve" as a dotless i under a diaeresis. */
export const TYPESET_LINE = 'The foreman’s naı\u0308ve reading left the “temporary” hoist unguarded.';
/** The same line as an answer quotes it, in straight punctuation and with a precomposed ï. */
export const QUOTED_LINE = 'The foreman\'s naïve reading left the "temporary" hoist unguarded.';

/**
 * One page with the typeset line in Helvetica, its typographic characters given glyph names and
 * text of their own (a ToUnicode map), as a typesetting program writes them.
 */
export function typesetPdf(): Uint8Array {
  const special: Record<string, [number, string]> = {
    '’': [0x80, 'quoteright'],
    ı: [0x81, 'dotlessi'],
    '\u0308': [0x82, 'dieresis'],
    '“': [0x83, 'quotedblleft'],
    '”': [0x84, 'quotedblright'],
  };
  const codes = [...TYPESET_LINE].map((ch) => special[ch]?.[0] ?? ch.charCodeAt(0));
  const hex = codes.map((code) => code.toString(16).padStart(2, '0')).join('');
  const glyphs = Object.values(special)
    .map(([code, name]) => `${code} /${name}`)
    .join(' ');
  const ranges = Object.entries(special)
    .map(([ch, [code]]) => `<${code.toString(16)}><${ch.charCodeAt(0).toString(16).padStart(4, '0')}>`)
    .join('\n');
  const ascii = `<20><7e><0020>`;
  const toUnicode = [
    '/CIDInit/ProcSet findresource begin 12 dict begin begincmap',
    '/CMapName/Typeset def 1 begincodespacerange <00><ff> endcodespacerange',
    `1 beginbfrange ${ascii} endbfrange`,
    `${Object.keys(special).length} beginbfchar`,
    ranges,
    'endbfchar endcmap CMapName currentdict/CMap defineresource pop end end',
  ].join('\n');
  const content = `BT /F1 11 Tf 72 700 Td <${hex}> Tj ET`;
  return buildPdf([
    '<</Type/Catalog/Pages 2 0 R>>',
    '<</Type/Pages/Kids[3 0 R]/Count 1>>',
    `<</Type/Page/Parent 2 0 R${PAGE}/Resources<</Font<</F1 4 0 R>>>>/Contents 5 0 R>>`,
    `<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding<</Type/Encoding/BaseEncoding/WinAnsiEncoding/Differences[${glyphs}]>>/ToUnicode 6 0 R>>`,
    { dict: '', stream: new TextEncoder().encode(content) },
    { dict: '', stream: new TextEncoder().encode(toUnicode) },
  ]);
}
