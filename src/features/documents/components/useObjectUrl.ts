// An object address for bytes the page holds, made when they arrive and released exactly once:
// when other bytes replace them, or when the view that shows them goes.
import { useLayoutEffect, useState } from 'react';

export function useObjectUrl(bytes: Blob | null): string | null {
  const [made, setMade] = useState<{ bytes: Blob; url: string } | null>(null);
  // Made in a layout effect, never during render (which React may repeat or throw away, leaving
  // an address nobody releases); one more render, before paint, shows the bytes in the frame
  // that has them.
  useLayoutEffect(() => {
    if (!bytes) return;
    const url = URL.createObjectURL(bytes);
    // eslint-disable-next-line react-hooks/set-state-in-effect
    setMade({ bytes, url });
    return () => URL.revokeObjectURL(url);
  }, [bytes]);
  return made?.bytes === bytes ? made.url : null;
}
