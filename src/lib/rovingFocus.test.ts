import { rovingTarget } from './rovingFocus';

const ITEMS = ['a', 'b', 'c'];

describe('rovingTarget', () => {
  it.each<[string, unknown, 'horizontal' | 'vertical', string | null]>([
    ['ArrowRight', 'a', 'horizontal', 'b'],
    ['ArrowRight', 'c', 'horizontal', 'a'],
    ['ArrowLeft', 'a', 'horizontal', 'c'],
    ['ArrowDown', 'b', 'vertical', 'c'],
    ['ArrowUp', 'b', 'vertical', 'a'],
    ['Home', 'c', 'vertical', 'a'],
    ['End', 'a', 'horizontal', 'c'],
    // Focus outside the group: an arrow enters it at the near end.
    ['ArrowDown', null, 'vertical', 'a'],
    ['ArrowUp', null, 'vertical', 'c'],
    // Keys of the other orientation, and others, are left to the page.
    ['ArrowDown', 'a', 'horizontal', null],
    ['ArrowLeft', 'a', 'vertical', null],
    ['Enter', 'a', 'vertical', null],
  ])('%s from %j (%s) goes to %j', (key, current, orientation, target) => {
    expect(rovingTarget(ITEMS, current, key, orientation)).toBe(target);
  });

  it('finds nothing in an empty group', () => {
    expect(rovingTarget([], null, 'Home', 'vertical')).toBeNull();
  });
});
