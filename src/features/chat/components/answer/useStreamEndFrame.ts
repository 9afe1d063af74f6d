import { startTransition, useEffect, useState } from 'react';
import type { ChatMessage } from '../../model';

/**
 * The answer a stream has just ended with, until the next frame has been drawn; else null. The
 * thread draws that frame with the answer as it streamed (its blocks already drawn, only the
 * tail new) and the cited answer the frame after: parsing the whole answer in the frame that
 * also took it in made that frame run long in the desktop window.
 */
export interface StreamEndFrameOptions {
  isStreaming: boolean;
  messages: readonly ChatMessage[];
}

export function useStreamEndFrame({ isStreaming, messages }: StreamEndFrameOptions): ChatMessage | null {
  const [seen, setSeen] = useState({ isStreaming, messages });
  const [ending, setEnding] = useState<ChatMessage | null>(null);
  let answer = ending;
  if (seen.isStreaming !== isStreaming || seen.messages !== messages) {
    const last = messages.at(-1);
    // Only an answer added to the thread that streamed it, not another thread put in its place.
    const added = messages.length === seen.messages.length + 1 && messages.at(-2) === seen.messages.at(-1);
    answer = seen.isStreaming && !isStreaming && added && last?.role === 'assistant' ? last : null;
    setSeen({ isStreaming, messages });
    setEnding(answer);
  }
  useEffect(() => {
    if (!ending) return;
    // Set from the frame's callback, the update renders after the frame is drawn, and as a
    // transition in slices between the frames that follow, not in one long task.
    const frame = requestAnimationFrame(() => startTransition(() => setEnding(null)));
    return () => cancelAnimationFrame(frame);
  }, [ending]);
  return answer;
}
