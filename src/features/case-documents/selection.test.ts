import { allVisibleSelected, documentIds, keepListed, selectionInOrder, toggleSelection } from './selection';

describe('selection helpers', () => {
  it('takes positive ids of records or ids once each, in order', () => {
    expect(
      documentIds([
        { document_id: 3 },
        { document_id: null, id: 7 },
        { document_id: '12' },
        { id: 'x' },
        3,
        0,
        '05',
      ]),
    ).toEqual([3, 7, 12]);
  });

  it.each<[string, number[], unknown[], number[]]>([
    ['adds what is not all selected', [1], [1, 2], [1, 2]],
    ['removes when every one is selected', [1, 2, 3], [{ document_id: 1 }, 2], [3]],
    ['does nothing for none', [4], [{ id: 'bad' }], [4]],
  ])('toggling a list %s', (_case, before, items, after) => {
    expect([...toggleSelection(new Set(before), items)].sort()).toEqual(after);
  });

  it('keeps only listed ids, in list order, and reports whether the visible ones are all selected', () => {
    const selected = new Set([9, 2, 5]);
    expect(selectionInOrder([5, 4, 2], selected)).toEqual([5, 2]);
    expect([...keepListed(selected, [2, 5])]).toEqual([2, 5]);
    expect(keepListed(selected, [2, 5, 9])).toBe(selected);
    expect(allVisibleSelected([2, 5], selected)).toBe(true);
    expect(allVisibleSelected([2, 4], selected)).toBe(false);
    expect(allVisibleSelected([], selected)).toBe(false);
  });
});
