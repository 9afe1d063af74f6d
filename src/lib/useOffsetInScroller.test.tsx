import { render } from '@testing-library/react';
import { useRef, type RefObject } from 'react';
import { useOffsetInScroller } from './useOffsetInScroller';

function rectAt(top: number) {
  return () => ({
    top,
    left: 0,
    right: 0,
    bottom: top,
    width: 0,
    height: 0,
    x: 0,
    y: top,
    toJSON: () => ({}),
  });
}

function List({ scrollRef }: { scrollRef: RefObject<HTMLElement | null> }) {
  const listRef = useRef<HTMLDivElement>(null);
  const offset = useOffsetInScroller(scrollRef, listRef);
  return (
    <div ref={listRef} data-testid="list">
      {offset}
    </div>
  );
}

function Column() {
  const scrollRef = useRef<HTMLElement>(null);
  return (
    <section ref={scrollRef} data-testid="column">
      <List scrollRef={scrollRef} />
    </section>
  );
}

afterEach(() => vi.restoreAllMocks());

describe('useOffsetInScroller', () => {
  it('measures a list mounted together with its scroller, whose ref is set after the list’s effects', () => {
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
      return (this.dataset.testid === 'list' ? rectAt(340) : rectAt(100))() as DOMRect;
    });
    const { getByTestId } = render(<Column />);
    expect(getByTestId('list')).toHaveTextContent('240');
  });
});
