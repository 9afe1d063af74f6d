// An object address for bytes the page holds, made when they arrive and released exactly once:
// when other bytes replace them, or when the view that shows them goes.
import { useLayoutEffect, useState } from 'react';

export function useObjectUrl(bytes: Blob | null): string | null {
  const [made, setMade] = useState<{ bytes: Blob; url: string } | null>(null);
  // Before the frame is drawn, so the bytes' view shows in the frame that has them.
  useLayoutEffect(() => {
    if (!bytes) return;
    const url = URL.createObjectURL(bytes);
    setMade({ bytes, url });
    return () => URL.revokeObjectURL(url);
  }, [bytes]);
  return made?.bytes === bytes ? made.url : null;
}
