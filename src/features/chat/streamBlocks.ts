// An answer still streaming, split into the blocks that are finished (rendered once, as Markdown)
// and the tail that may still change. A code fence left open keeps its blank lines inside one block.

export interface StreamSplit {
  blocks: string[];
  tail: string;
}

type Fence = { char: '`' | '~'; run: number } | null;

const FENCE_LINE = /^ {0,3}(`{3,}|~{3,})(.*)$/;

/** The fence state after the lines of `text`, starting from `fence`. */
export function fenceAfter(text: string, fence: Fence = null): Fence {
  let open = fence;
  for (const line of text.split('\n')) {
    const match = FENCE_LINE.exec(line);
    if (!match) continue;
    const run = match[1]!;
    const rest = match[2]!;
    const char = run[0] as '`' | '~';
    if (!open) {
      // A backtick run followed by a backtick on its line is inline code, not a fence.
      if (char === '`' && rest.includes('`')) continue;
      open = { char, run: run.length };
    } else if (char === open.char && run.length >= open.run && rest.trim() === '') {
      open = null;
    }
  }
  return open;
}

export function splitStreamingText(text: string): StreamSplit {
  if (!text) return { blocks: [], tail: '' };
  const pieces = text.split('\n\n');
  const blocks: string[] = [];
  let carry: string | null = null;
  // The fence state after the carry, so each piece is scanned once.
  let fence: Fence = null;
  for (let i = 0; i < pieces.length - 1; i++) {
    const piece = pieces[i]!;
    const joined: string = carry === null ? piece : `${carry}\n\n${piece}`;
    fence = fenceAfter(piece, fence);
    if (fence) {
      carry = joined;
      continue;
    }
    if (joined.trim()) blocks.push(joined);
    carry = null;
  }
  const last = pieces[pieces.length - 1]!;
  return { blocks, tail: carry === null ? last : `${carry}\n\n${last}` };
}
