import { useEffect, useState } from 'react';
import { useChatStore } from '../../store';

/**
 * The store's `streamingText`, taken at most once an animation frame: tokens arrive faster than
 * frames (200 a second), and a thread drawn again for each one spent the frame's time on drawings
 * nobody saw. A text that does not continue the one shown (a new answer, an answer that ended) is
 * taken at once, so no frame shows the last answer's text in a new one.
 */
export function useStreamingTextPerFrame(): string {
  const [text, setText] = useState(() => useChatStore.getState().streamingText);
  useEffect(() => {
    let shown = useChatStore.getState().streamingText;
    let frame = 0;
    const show = (next: string) => {
      shown = next;
      setText(next);
    };
    // Drawn between frames, in a task of its own: inside the frame it would lengthen it.
    const takeLatest = () => {
      frame = 0;
      show(useChatStore.getState().streamingText);
    };
    // A token that came between the render and this subscription.
    show(shown);
    const unsubscribe = useChatStore.subscribe(({ streamingText }) => {
      if (streamingText === shown) return;
      if (!streamingText.startsWith(shown)) {
        cancelAnimationFrame(frame);
        frame = 0;
        show(streamingText);
      } else if (!frame) {
        frame = requestAnimationFrame(takeLatest);
      }
    });
    return () => {
      unsubscribe();
      cancelAnimationFrame(frame);
    };
  }, []);
  return text;
}
