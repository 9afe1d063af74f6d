import { formatCaption } from './caption';

describe('formatCaption', () => {
  it.each<[string | null | undefined, string]>([
    ['ACME LLC V. BUILDERS CORP', 'Acme LLC v. Builders Corp.'],
    ['ACME INC. V. CITY OF NEW YORK', 'Acme Inc. v. City Of New York'],
    ['ACME HOLDINGS v. City of New York', 'Acme Holdings v. City of New York'],
    ['Acme v. Builders', 'Acme v. Builders'],
    [
      'TOMASZ WOLSKI v. EMPIRE SCAFFOLD SYSTEMS INC., ET AL.',
      'Tomasz Wolski v. Empire Scaffold Systems Inc., Et Al.',
    ],
    ['DOE VS. ROE CORP.', 'Doe vs. Roe Corp.'],
    ["KEVIN O'BRIEN V. 1 VANDERBILT OWNER LLC", "Kevin O'Brien v. 1 Vanderbilt Owner LLC"],
    ['JOSÉ ÁLVAREZ V. METRO', 'José áLvarez v. Metro'],
    ['LLCS AND INCOME V. CORPORATE', 'Llcs And Income v. Corporate'],
    ['ACME v. builders and sons of the city', 'Acme v. builders and sons of the city'],
    ['Mixed Case Caption Inc', 'Mixed Case Caption Inc'],
    ['123/2024', '123/2024'],
    [' v. ACME', ' v. Acme'],
    ['', 'Unknown'],
    ['   ', 'Unknown'],
    [null, 'Unknown'],
    [undefined, 'Unknown'],
  ])('%j → %j', (caption, shown) => {
    expect(formatCaption(caption)).toBe(shown);
  });

  it('title-cases at exactly the 70 % line only above it', () => {
    // 7 capitals of 10 letters is not more than 70 %.
    expect(formatCaption('ABCDEFGhij')).toBe('ABCDEFGhij');
    expect(formatCaption('ABCDEFGHij')).toBe('Abcdefghij');
  });
});
