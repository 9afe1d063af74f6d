import { foldText } from './foldText';

describe('folding text for comparison', () => {
  it.each([
    ['curly single quotes and apostrophes', 'It’s ‘here’ ‚low‛ 5′ nʼ', "it's 'here' 'low' 5' n'"],
    ['curly double quotes', '“A” „B‟ 5″', '"a" "b" 5"'],
    ['dashes and minus', 'a‐b‑c‒d–e—f―g−h', 'a-b-c-d-e-f-g-h'],
    ['ligatures, full-width letters and superscripts', 'ﬁ ﬂ ﬀ ＡＢ x²', 'fi fl ff ab x2'],
    [
      'combining marks dropped, precomposed or not',
      'Café Cafe\u0301 naïve naı\u0308ve',
      'cafe cafe naive naive',
    ],
    ['a capital with a dot above', 'İstanbul', 'istanbul'],
    ['runs of blanks, non-breaking ones too', 'a \u00a0 b\u2003c', 'a b c'],
    ['letters without a plain form kept', 'ß ø æ 契約', 'ß ø æ 契約'],
  ])('%s', (_what, source, folded) => {
    expect(foldText(source).text).toBe(folded);
  });

  it('maps every folded character back to the character it came from', () => {
    const source = 'Of\ufb01ce naı\u0308ve “x”';
    const { text, from, to } = foldText(source);
    expect(text).toBe('office naive "x"');
    // Both letters of the ligature come from it, and the dropped diaeresis leaves no trace.
    expect([from[2], to[2], from[3], to[3]]).toEqual([2, 3, 2, 3]);
    const i = text.indexOf('naive');
    expect(source.slice(from[i]!, to[i + 4]!)).toBe('naı\u0308ve');
    expect(source.slice(from[text.length - 1]!, to[text.length - 1]!)).toBe('”');
  });
});
