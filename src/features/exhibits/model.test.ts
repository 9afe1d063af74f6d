import { exhibitCount, exhibitLetter, readyLine } from './model';
import { useExhibitStore } from './store';

const store = () => useExhibitStore.getState();

describe('exhibit lettering', () => {
  it.each([
    [0, 'A'],
    [25, 'Z'],
    [26, 'AA'],
    [51, 'AZ'],
    [52, 'BA'],
    [701, 'ZZ'],
    [702, 'AAA'],
  ])('position %i is %s', (index, letter) => {
    expect(exhibitLetter(index)).toBe(letter);
  });

  it.each<[object, string]>([
    [{ exhibit_count: 1 }, 'Export ready — 1 exhibit.'],
    [{ exhibits: [{}, {}] }, 'Export ready — 2 exhibits.'],
    [{ exhibit_count: 0, exhibits: [{}] }, 'Export ready — 0 exhibits.'],
    [{}, 'Export ready.'],
  ])('%j reads %s', (job, line) => {
    expect(readyLine(job)).toBe(line);
    expect(exhibitCount(job) === null).toBe(line === 'Export ready.');
  });
});

describe('the baskets', () => {
  beforeEach(() => useExhibitStore.setState(useExhibitStore.getInitialState(), true));

  it('toggles, orders and removes documents per case', () => {
    for (const id of [4, 9, 2]) store().toggleDoc(12, id);
    store().toggleDoc('7', 4);
    store().toggleDoc(12, 9);
    store().toggleDoc(12, 9);
    expect(store().basketFor('12')).toEqual([4, 2, 9]);
    store().moveDoc(12, 0, -1);
    store().moveDoc(12, 2, 1);
    expect(store().basketFor(12)).toEqual([4, 2, 9]);
    store().moveDoc(12, 2, -1);
    expect(store().basketFor(12)).toEqual([4, 9, 2]);
    store().removeDoc(12, 4);
    expect(store().isInBasket(12, 4)).toBe(false);
    expect(store().basketFor(7)).toEqual([4]);
    store().clearBasket(12);
    expect(store().basketFor(12)).toEqual([]);
    expect(store().basketFor(99)).toEqual([]);
  });

  it('keeps one export job per case until cleared', () => {
    store().setExportJob(12, { jobId: 'j1', format: 'zip' });
    store().clearBasket(12);
    expect(store().exportJobFor('12')).toEqual({ jobId: 'j1', format: 'zip' });
    store().clearExportJob(12);
    expect(store().exportJobFor(12)).toBeNull();
  });
});
