// jsdom lays nothing out: gives every element the size a scrolling area and its rows would
// have in a window, so views that show only what fits (virtualised lists) show something.
export function giveElementsSize(viewportPx = 800, rowPx = 37) {
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockReturnValue(viewportPx);
  vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockReturnValue(1200);
  vi.spyOn(HTMLElement.prototype, 'offsetHeight', 'get').mockReturnValue(rowPx);
}
