// Runs work once the frame that shows what caused it has been painted. The tab's search and
// view live in the address, and writing it re-renders the whole case page: done after the
// paint, a keystroke shows in the field at once and the list follows.
export function afterNextPaint(work: () => void): void {
  if (typeof requestAnimationFrame !== 'function' || typeof MessageChannel !== 'function') {
    work();
    return;
  }
  requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      work();
    };
    channel.port2.postMessage(null);
  });
}
