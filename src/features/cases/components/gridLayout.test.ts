import { clampWidth, gridMinWidth, gridTemplate, type ColumnWidth } from './gridLayout';

const columns: ColumnWidth[] = [
  { id: 'select', width: 44 },
  { id: 'case', flex: 2, minWidth: 280 },
  { id: 'county', flex: 0.8, minWidth: 110 },
  { id: 'open', width: 80 },
];

describe('grid column widths', () => {
  it.each<[Record<string, number>, string, number]>([
    [{}, '44px minmax(280px, 2fr) minmax(110px, 0.8fr) 80px', 514],
    [{ case: 400 }, '44px 400px minmax(110px, 0.8fr) 80px', 634],
    [{ open: 120, county: 90 }, '44px minmax(280px, 2fr) 90px 120px', 534],
  ])('with the widths set by hand %j', (sized, template, min) => {
    expect(gridTemplate(columns, sized)).toBe(template);
    expect(gridMinWidth(columns, sized)).toBe(min);
  });

  it.each([
    [columns[1]!, 100, 280],
    [columns[1]!, 333.6, 334],
    [{ id: 'docs', width: 96 }, 10, 40],
    [{ id: 'docs', width: 96 }, 5000, 1200],
  ])('keeps a resized column between its minimum and the largest width', (column, asked, width) => {
    expect(clampWidth(column, asked)).toBe(width);
  });
});
