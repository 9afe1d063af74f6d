import { initials } from './initials';

describe('initials', () => {
  it.each([
    ['First Middle Last', null, 'FL'],
    ['counsel', null, 'CO'],
    ['  dana   okoro ', 'x@y.z', 'DO'],
    ['Ω', null, 'Ω'],
    ['Émile Zola', null, 'ÉZ'],
    ['😀 Smile', null, '😀S'],
    [null, 'j.doe@harrowgate.com', 'J.'],
    ['', 'priya@harrowgate.com', 'PR'],
    [null, null, 'V'],
    ['', '', 'V'],
    ['   ', 'j.doe@harrowgate.com', ''],
  ])('name %j and address %j give %j', (name, email, expected) => {
    expect(initials(name, email)).toBe(expected);
  });
});
