// A copy button's word on how the copy went: "copied" only once the clipboard took the
// text, "failed" when it refused; either stands for a while, then the button reads as before.
import { useEffect, useRef, useState } from 'react';
import { copyText } from '../admin';
import { COPY_FEEDBACK_MS } from './guide';

export type CopyState = 'idle' | 'copied' | 'failed';

export function useCopyFeedback() {
  const [state, setState] = useState<CopyState>('idle');
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);

  const copy = async (text: string) => {
    const copied = await copyText(text);
    clearTimeout(timer.current);
    setState(copied ? 'copied' : 'failed');
    timer.current = setTimeout(() => setState('idle'), COPY_FEEDBACK_MS);
  };

  return { state, copy: (text: string) => void copy(text) };
}
