import { undecodedImages, undecodedImagesText } from './undecodedImages';

describe('pictures left out of drawn pages', () => {
  it.each<[string, [number, number][], string]>([
    ['none', [], ''],
    ['one on one page', [[3, 1]], 'An image on p.3 could not be shown.'],
    ['several on one page', [[3, 2]], '2 images on p.3 could not be shown.'],
    [
      'on several pages, in page order',
      [
        [7, 1],
        [2, 1],
      ],
      '2 images on p.2, p.7 could not be shown.',
    ],
  ])('are told of: %s', (_what, pages, text) => {
    expect(undecodedImagesText(new Map(pages))).toBe(text);
  });

  it('are the objects of a drawn page that the library answered with nothing', () => {
    const objs = new Map<string, unknown>([
      ['img_p0_1', { width: 64, height: 64, data: new Uint8ClampedArray(4) }],
      ['img_p0_2', null],
      ['pattern_p0_3', [1, 2, 3]],
      ['img_p0_4', null],
    ]);
    expect(undecodedImages({ objs } as unknown as Parameters<typeof undecodedImages>[0])).toBe(2);
  });
});
