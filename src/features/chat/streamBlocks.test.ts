import { fenceAfter, splitStreamingText } from './streamBlocks';

describe('an answer still streaming', () => {
  it.each<[string, string, string[], string]>([
    ['nothing', '', [], ''],
    ['three paragraphs', 'One.\n\nTwo.\n\nThree', ['One.', 'Two.'], 'Three'],
    ['blank pieces', 'One.\n\n  \n\nTwo', ['One.'], 'Two'],
    [
      'a fence with a blank line inside',
      'Intro\n\n```\nline 1\n\nline 2\n\nmore',
      ['Intro'],
      '```\nline 1\n\nline 2\n\nmore',
    ],
    ['a fence that closed', '```\na\n\nb\n```\n\nAfter', ['```\na\n\nb\n```'], 'After'],
    ['four backticks not closed by three', '````\na\n```\n\nb\n\nc', [], '````\na\n```\n\nb\n\nc'],
    ['a tilde fence', '~~~\na\n\n~~~\n\nz', ['~~~\na\n\n~~~'], 'z'],
    ['inline code that looks like a fence', '```x``` done\n\nnext', ['```x``` done'], 'next'],
  ])('%s', (_, text, blocks, tail) => {
    expect(splitStreamingText(text)).toEqual({ blocks, tail });
  });

  it.each<[string, boolean]>([
    ['```js', true],
    ['   ~~~', true],
    ['    ```', false],
    ['``', false],
    ['```\n```', false],
    ['```\n``` not closing', true],
    ['```\n~~~', true],
  ])('fence state after %j: open %s', (text, open) => {
    expect(fenceAfter(text) !== null).toBe(open);
  });
});
