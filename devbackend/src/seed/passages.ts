// Citable passages of the generated demo documents, read from the lines their PDFs draw, so
// a quote always stands on its page of the PDF's text layer. Also the document's extracted
// text (the drawn lines of each page, pages apart by a blank line), into which a passage's
// character offsets point.
import type { DocumentRow } from '../store/types.js';
import { layoutFont, layoutPage } from './pageLayout.js';

export interface Passage {
  /** Page of the PDF, from 1. */
  page: number;
  /** Retrieval chunk: three per page, by paragraph. */
  chunk_index: number;
  /** The passage as the text layer reads it, words apart by single blanks. */
  quote: string;
  /** Offsets into the extracted text, end exclusive; line breaks there stand for the blanks. */
  char_start: number;
  char_end: number;
}

export interface TextLayer {
  /** Each page's drawn lines joined by line breaks. */
  pages: string[];
  /** The pages joined by a blank line: the document's extracted text. */
  text: string;
  passages: Passage[];
}

const PAGE_GAP = '\n\n';
const CHUNKS_PER_PAGE = 3;
const MIN_PASSAGE = 40;
// Numbered paragraphs carry the document's content; the caption block and page line do not.
const NUMBERED = /^(\d+)\. /;
// A full stop after these does not end a sentence ("Q. Who…", "Index No. 12", "Hon. Ruiz").
const NOT_SENTENCE_END = /(?:^|\s)(?:[A-Z]|No|Nos|Hon|Inc|Mr|Ms|Mrs|Dr|St|Co|v|U\.S)\.$/;

/** The sentences of a paragraph with their offsets; a fragment shorter than a passage joins its neighbour. */
function sentences(paragraph: string): { text: string; start: number }[] {
  const out: { text: string; start: number }[] = [];
  let start = 0;
  const close = (end: number) => {
    const raw = paragraph.slice(start, end);
    const text = raw.trim();
    if (!text) return;
    const last = out.at(-1);
    if (text.length < MIN_PASSAGE && last) last.text = paragraph.slice(last.start, end).trim();
    else out.push({ text, start: start + raw.length - raw.trimStart().length });
  };
  for (const match of paragraph.matchAll(/[.?!]["”]?(?= [A-Z“"(])/g)) {
    const end = match.index + match[0].length;
    // A question stays with the answer that follows it.
    const answerFollows = paragraph.startsWith(' A. ', end);
    if (
      end - start < MIN_PASSAGE ||
      answerFollows ||
      NOT_SENTENCE_END.test(paragraph.slice(Math.max(0, end - 5), end))
    )
      continue;
    close(end);
    start = end;
  }
  close(paragraph.length);
  return out;
}

function pagePassages(lines: string[], pageIndex: number, pageStart: number): Passage[] {
  const passages: Passage[] = [];
  let offset = 0;
  let paragraph: { text: string; start: number } | null = null;
  let numbered = 0;
  const flush = () => {
    const match = paragraph && NUMBERED.exec(paragraph.text);
    if (paragraph && match) {
      const chunk = pageIndex * CHUNKS_PER_PAGE + Math.min(numbered, CHUNKS_PER_PAGE - 1);
      const body = paragraph.text.slice(match[0].length);
      for (const sentence of sentences(body)) {
        const start = pageStart + paragraph.start + match[0].length + sentence.start;
        passages.push({
          page: pageIndex + 1,
          chunk_index: chunk,
          quote: sentence.text,
          char_start: start,
          char_end: start + sentence.text.length,
        });
      }
      numbered += 1;
    }
    paragraph = null;
  };
  for (const line of lines) {
    if (line === '') flush();
    else if (paragraph) paragraph.text += ` ${line}`;
    else paragraph = { text: line, start: offset };
    offset += line.length + 1;
  }
  flush();
  return passages;
}

const layers = new WeakMap<string[], Promise<TextLayer>>();

async function buildLayer(pages: string[]): Promise<TextLayer> {
  const font = await layoutFont();
  const drawn = pages.map((text) => layoutPage(text, font).map((line) => line.text));
  const texts = drawn.map((lines) => lines.join('\n'));
  const passages: Passage[] = [];
  let pageStart = 0;
  drawn.forEach((lines, index) => {
    passages.push(...pagePassages(lines, index, pageStart));
    pageStart += texts[index]!.length + PAGE_GAP.length;
  });
  return { pages: texts, text: texts.join(PAGE_GAP), passages };
}

/** The text layer of a generated document, or null for one without page texts (uploads, photographs). */
export function textLayer(doc: DocumentRow): Promise<TextLayer> | null {
  const pages = doc.pages;
  if (!pages?.length) return null;
  let layer = layers.get(pages);
  if (!layer) {
    layer = buildLayer(pages);
    layers.set(pages, layer);
  }
  return layer;
}

/** The document's citable passages in reading order; none without a text layer. */
export async function documentPassages(doc: DocumentRow): Promise<Passage[]> {
  return (await textLayer(doc))?.passages ?? [];
}
