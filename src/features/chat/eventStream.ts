// Framing of the assistant's answer stream: UTF-8 bytes in, named blocks out. A block ends at a
// blank line; within it, the last "event: " line names it and the last "data: " line carries
// its payload, other lines are ignored. CR LF and lone CR end lines like LF, since a proxy may
// reframe the stream, and a last block the body ends without a blank line still counts.

export interface StreamBlock {
  event: string;
  data: string;
}

export interface EventStreamParser {
  /** The blocks completed by this chunk of the body, in order. */
  push(chunk: Uint8Array): StreamBlock[];
  /** At the end of the body: the block still open, if it is a whole one. */
  end(): StreamBlock[];
}

const EVENT_PREFIX = 'event: ';
const DATA_PREFIX = 'data: ';

/** One block's name and payload; null when it lacks either (no default name is assumed). */
export function readBlock(text: string): StreamBlock | null {
  let event = '';
  let data = '';
  for (const line of text.split('\n')) {
    if (line.startsWith(EVENT_PREFIX)) event = line.slice(EVENT_PREFIX.length);
    else if (line.startsWith(DATA_PREFIX)) data = line.slice(DATA_PREFIX.length);
  }
  return event && data ? { event, data } : null;
}

export function createEventStreamParser(): EventStreamParser {
  const decoder = new TextDecoder('utf-8');
  let buffer = '';
  // Where the search for the next blank line resumes, so a long block arriving in many chunks
  // is scanned once rather than again with every chunk.
  let scanFrom = 0;
  // A CR at the very end of a chunk may be the first half of a CR LF.
  let pendingCr = false;

  function append(text: string): void {
    let piece = pendingCr ? `\r${text}` : text;
    pendingCr = piece.endsWith('\r');
    if (pendingCr) piece = piece.slice(0, -1);
    buffer += piece.replace(/\r\n?/g, '\n');
  }

  function completeBlocks(): StreamBlock[] {
    const blocks: StreamBlock[] = [];
    let start = 0;
    for (;;) {
      const gap = buffer.indexOf('\n\n', Math.max(start, scanFrom));
      if (gap < 0) break;
      const block = readBlock(buffer.slice(start, gap));
      if (block) blocks.push(block);
      start = gap + 2;
    }
    buffer = buffer.slice(start);
    // The last character may be the first of the next blank line.
    scanFrom = Math.max(0, buffer.length - 1);
    return blocks;
  }

  return {
    push(chunk) {
      append(decoder.decode(chunk, { stream: true }));
      return completeBlocks();
    },
    end() {
      append(decoder.decode());
      if (pendingCr) buffer += '\n';
      pendingCr = false;
      const blocks = completeBlocks();
      const last = readBlock(buffer);
      buffer = '';
      scanFrom = 0;
      if (last) blocks.push(last);
      return blocks;
    },
  };
}
