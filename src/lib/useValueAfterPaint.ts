import { useEffect, useRef, useState } from 'react';
import { afterNextPaint } from './afterNextPaint';

/**
 * `value`, followed once the frame after its change has been painted: what draws from it (a list
 * filtered by a search field) comes in the frame after the one that shows the change itself.
 * Changes within one frame are taken together, the latest winning.
 */
export function useValueAfterPaint<T>(value: T): T {
  const [followed, setFollowed] = useState(value);
  const latest = useRef(value);
  const cancel = useRef<(() => void) | null>(null);
  useEffect(() => {
    if (Object.is(latest.current, value)) return;
    latest.current = value;
    cancel.current ??= afterNextPaint(() => {
      cancel.current = null;
      setFollowed(latest.current);
    });
  }, [value]);
  useEffect(
    () => () => {
      cancel.current?.();
      cancel.current = null;
    },
    [],
  );
  return followed;
}
