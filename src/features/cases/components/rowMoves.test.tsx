import { render } from '@testing-library/react';
import { useRef } from 'react';
import { ROW_HEIGHT_PX, ROW_MOVE, useRowMoves } from './rowMoves';

interface Started {
  row: string;
  keyframes: Keyframe[];
  options: unknown;
  cancelled: boolean;
  progress: number | null;
}

let started: Started[];
beforeEach(() => {
  started = [];
  // The test DOM has no animations; each started one is recorded with a progress the test sets.
  Element.prototype.animate = function (this: Element, keyframes, options) {
    const move: Started = {
      row: this.textContent ?? '',
      keyframes: keyframes as Keyframe[],
      options,
      cancelled: false,
      progress: 0,
    };
    started.push(move);
    return {
      cancel: () => (move.cancelled = true),
      effect: { getComputedTiming: () => ({ progress: move.progress }) },
    } as unknown as Animation;
  };
});
afterEach(() => {
  delete (Element.prototype as Partial<Element>).animate;
});

// Rows whose id begins "g:" are group rows, which do not move.
function Rows({ ids }: { ids: string[] }) {
  const body = useRef<HTMLDivElement>(null);
  useRowMoves(body, ids, (index) => !ids[index]!.startsWith('g:'));
  return (
    <div ref={body}>
      {ids.map((id) => (
        <div key={id}>{id}</div>
      ))}
    </div>
  );
}

const offsets = () => started.map((m) => [m.row, m.keyframes[0]!.transform]);

describe('useRowMoves', () => {
  it('moves only the case rows whose index changed, each from its old place', () => {
    const { rerender } = render(<Rows ids={['g:hot', 'a', 'b', 'c', 'd']} />);
    expect(started).toEqual([]);
    // "b" leaves, "e" comes, "g:2019" is a group row: "c" and "d" move up a row, "a" stays.
    rerender(<Rows ids={['g:2019', 'a', 'c', 'd', 'e']} />);
    expect(offsets()).toEqual([
      ['c', `translateY(${ROW_HEIGHT_PX}px)`],
      ['d', `translateY(${ROW_HEIGHT_PX}px)`],
    ]);
    expect(started[0]!.keyframes[1]!.transform).toBe('translateY(0)');
    expect(started[0]!.options).toEqual(ROW_MOVE);
  });

  it('moves nothing when a render leaves every row where it was', () => {
    const { rerender } = render(<Rows ids={['a', 'b']} />);
    rerender(<Rows ids={['a', 'b']} />);
    expect(started).toEqual([]);
  });

  it('starts a row moving again from where it shows when its move is interrupted', () => {
    const { rerender } = render(<Rows ids={['a', 'b', 'c']} />);
    rerender(<Rows ids={['c', 'a', 'b']} />);
    const first = started.find((m) => m.row === 'c')!;
    expect(first.keyframes[0]!.transform).toBe(`translateY(${2 * ROW_HEIGHT_PX}px)`);
    // A quarter of the way there (eased), it is sent down a row again.
    first.progress = 0.25;
    rerender(<Rows ids={['a', 'c', 'b']} />);
    expect(first.cancelled).toBe(true);
    const second = started.filter((m) => m.row === 'c')[1]!;
    expect(second.keyframes[0]!.transform).toBe(`translateY(${-ROW_HEIGHT_PX + 0.75 * 2 * ROW_HEIGHT_PX}px)`);
  });
});
