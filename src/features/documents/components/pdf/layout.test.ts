import { matchScroll } from './layout';

describe('scrolling to a highlight', () => {
  // A stage 500 by 400 px at the left edge; the page's top stands at 1000 in its content.
  const view = (scrollLeft = 0) => ({ scrollLeft, width: 500, height: 400 });
  const box = (left: number, top: number, width = 200, height = 15) => ({ left, top, width, height });

  it.each([
    ['near the page’s top: the page’s top, as any page scroll', box(60, 1100), { top: 986, left: 0 }],
    ['in the page’s lower half: the box 30 % down the view', box(60, 1600), { top: 1480, left: 0 }],
    ['taller than the rest of the view: the box at the top', box(60, 1600, 200, 300), { top: 1586, left: 0 }],
    ['just below the view: moved up by the same rule', box(60, 1380), { top: 1260, left: 0 }],
    ['beyond the right edge: left as far as it needs', box(520, 1100, 100), { top: 986, left: 134 }],
    ['wider than the view: its left edge shown', box(520, 1100, 600), { top: 986, left: 506 }],
  ])('a box %s', (_case, at, wanted) => {
    expect(matchScroll(view(), 1000, at)).toEqual(wanted);
  });

  it('brings back a box left of the view, and leaves one in view where it is', () => {
    expect(matchScroll(view(300), 1000, box(100, 1100))).toEqual({ top: 986, left: 86 });
    expect(matchScroll(view(50), 1000, box(100, 1100))).toEqual({ top: 986, left: 50 });
  });
});
