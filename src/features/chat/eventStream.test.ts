import { createEventStreamParser, readBlock, type StreamBlock } from './eventStream';

const bytes = (text: string) => new TextEncoder().encode(text);

function parseChunks(chunks: Uint8Array[]): StreamBlock[] {
  const parser = createEventStreamParser();
  return [...chunks.flatMap((chunk) => parser.push(chunk)), ...parser.end()];
}

const parseText = (text: string) => parseChunks([bytes(text)]);

// As the backend wrote one answer: multi-byte characters inside tokens and the final answer.
const RECORDED = [
  'event: status\ndata: {"stage":"assembling_context"}\n\n',
  'event: route\ndata: {"route":"case_targeted","provider":"velbrook","model":"kestrel-fast"}\n\n',
  'event: silo_activity\ndata: {"silo":"docket","tool":"lookup","status":"running"}\n\n',
  'event: token\ndata: {"text":"Section 240(1) — "}\n\n',
  'event: token\ndata: {"text":"the “ladder” fell "}\n\n',
  'event: token\ndata: {"text":"[Doc #12 p. 2] ✓"}\n\n',
  ': a comment line the stream may carry\n\n',
  'event: done\ndata: {"full_text":"Section 240(1) — the “ladder” fell [Doc #12 p. 2] ✓","citations":[]}\n\n',
].join('');

describe('event stream framing', () => {
  const expected = parseText(RECORDED);

  it('reads the recorded answer block by block, skipping blocks without a name or data', () => {
    expect(expected.map((b) => b.event)).toEqual([
      'status',
      'route',
      'silo_activity',
      'token',
      'token',
      'token',
      'done',
    ]);
    expect(JSON.parse(expected[4]!.data)).toEqual({ text: 'the “ladder” fell ' });
  });

  it('gives the same blocks however the bytes are split, even inside a character or a CR LF', () => {
    for (const lineEnd of ['\n', '\r\n', '\r']) {
      const encoded = bytes(RECORDED.replaceAll('\n', lineEnd));
      for (let cut = 1; cut < encoded.length; cut++)
        expect(parseChunks([encoded.subarray(0, cut), encoded.subarray(cut)])).toEqual(expected);
      const byByte = Array.from(encoded, (_, i) => encoded.subarray(i, i + 1));
      expect(parseChunks(byByte)).toEqual(expected);
    }
  });

  it.each([
    ['LF', 'event: token\ndata: {"text":"a"}\n\nevent: token\ndata: {"text":"b"}\n\n'],
    ['CR LF', 'event: token\r\ndata: {"text":"a"}\r\n\r\nevent: token\r\ndata: {"text":"b"}\r\n\r\n'],
    ['CR', 'event: token\rdata: {"text":"a"}\r\revent: token\rdata: {"text":"b"}\r\r'],
    ['mixed', 'event: token\r\ndata: {"text":"a"}\n\r\nevent: token\rdata: {"text":"b"}\n\n'],
  ])('line ends in %s read alike, with no CR left in names or data', (_, text) => {
    expect(parseText(text)).toEqual([
      { event: 'token', data: '{"text":"a"}' },
      { event: 'token', data: '{"text":"b"}' },
    ]);
  });

  it.each([
    ['without the blank line', 'event: done\ndata: {"full_text":"x"}'],
    ['ending in one line break', 'event: done\ndata: {"full_text":"x"}\n'],
    ['ending in a lone CR', 'event: done\rdata: {"full_text":"x"}\r'],
  ])('handles a last block %s when the body ends', (_, text) => {
    const parser = createEventStreamParser();
    expect(parser.push(bytes(text))).toEqual([]);
    expect(parser.end()).toEqual([{ event: 'done', data: '{"full_text":"x"}' }]);
  });

  it('keeps only the incomplete block between chunks, and nothing after the end', () => {
    const parser = createEventStreamParser();
    expect(parser.push(bytes('event: token\ndata: {"text":"a"}\n\nevent: tok'))).toHaveLength(1);
    expect(parser.push(bytes('en\ndata: {"text":"b"}\n'))).toEqual([]);
    expect(parser.push(bytes('\n'))).toEqual([{ event: 'token', data: '{"text":"b"}' }]);
    expect(parser.end()).toEqual([]);
  });

  it.each([
    ['two data lines: the last wins', 'event: token\ndata: {"text":"1"}\ndata: {"text":"2"}', '{"text":"2"}'],
    ['two event lines: the last wins', 'event: status\nevent: token\ndata: {}', '{}'],
    ['data but no event line', 'data: {"text":"a"}', null],
    ['an event line but no data', 'event: token', null],
    ['no space after the colon', 'event: token\ndata:{"text":"a"}', null],
    ['an empty name', 'event: \ndata: {}', null],
    ['only white space', '  \n\t', null],
  ])('a block with %s', (_, text, data) => {
    const block = readBlock(text);
    expect(block?.data ?? null).toBe(data);
  });
});
