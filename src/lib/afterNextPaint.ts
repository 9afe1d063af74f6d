// Runs work once the frame that shows what caused it has been painted: a keystroke shows in its
// field at once, and what it filters follows in the frame after. Drawn without a GPU (the
// desktop window here), a frame costs about the area it repaints, so the field's own frame stays
// small and the list's change does not hold its echo back.
export function afterNextPaint(work: () => void): () => void {
  if (typeof requestAnimationFrame !== 'function' || typeof MessageChannel !== 'function') {
    work();
    return () => {};
  }
  let channel: MessageChannel | null = null;
  const frame = requestAnimationFrame(() => {
    channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel?.port1.close();
      work();
    };
    channel.port2.postMessage(null);
  });
  return () => {
    cancelAnimationFrame(frame);
    channel?.port1.close();
  };
}
