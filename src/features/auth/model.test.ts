import {
  completeSignInAddress,
  displayEmail,
  displayName,
  idpErrorText,
  isGoogleAccount,
  providerCanReturnTo,
  sessionOwnerKey,
  type CurrentUser,
} from './model';

const me = (fields: Partial<CurrentUser>) => ({ id: 1, role: 'attorney', ...fields }) as CurrentUser;

const COMPLETIONS = [
  { stem: 'gmail', suffix: '.com' },
  { stem: 'velbrook', suffix: '.law' },
];

describe('completeSignInAddress', () => {
  it.each([
    ['jane@gmail', 'jane@gmail.com'],
    ['  Jane.Doe@GMAIL ', 'jane.doe@gmail.com'],
    ['avery@velbrook', 'avery@velbrook.law'],
    ['jane@gmail.com', 'jane@gmail.com'],
    ['jane@mygmail', 'jane@mygmail'],
    ['jane@gmail.co', 'jane@gmail.co'],
    ['gmail', 'gmail'],
    ['jane@harrowgate.com', 'jane@harrowgate.com'],
    ['   ', ''],
  ])('sends %j as %j', (entered, sent) => {
    expect(completeSignInAddress(entered, COMPLETIONS)).toBe(sent);
  });
});

describe('idpErrorText', () => {
  it.each([
    [new Error('Load failed'), ''],
    [new Error('error: load failed.'), ''],
    [new Error('ERROR:   LOAD FAILED'), ''],
    [new Error('  Login required  '), 'Login required'],
    [new Error('load failed: network'), 'load failed: network'],
    [new Error(''), ''],
    [undefined, ''],
    [null, ''],
  ])('shows %o as %j', (error, shown) => {
    expect(idpErrorText(error)).toBe(shown);
  });
});

const token = (claims: object) => `h.${btoa(JSON.stringify(claims)).replace(/=+$/, '')}.s`;

describe('sessionOwnerKey', () => {
  const nobody = { isAuthenticated: false };
  it.each([
    [
      'a local session, by the user its token names',
      { access_token: token({ sub: 'u-1' }) },
      nobody,
      'local:u-1',
    ],
    [
      'a renewed local session, the same user',
      { access_token: token({ sub: 'u-1', exp: 99 }), refresh_token: token({ sub: 'u-1' }) },
      nobody,
      'local:u-1',
    ],
    ['a session with only its refresh token', { refresh_token: token({ sub: 'u-2' }) }, nobody, 'local:u-2'],
    [
      'a local session over a provider user',
      { access_token: token({ sub: 'u-1' }) },
      { isAuthenticated: true, user: { sub: 'g|1' } },
      'local:u-1',
    ],
    [
      'a provider user',
      null,
      { isAuthenticated: true, user: { sub: 'google-oauth2|7' } },
      'idp:google-oauth2|7',
    ],
    ['a stored record without tokens', {}, nobody, ''],
    ['nobody', null, nobody, ''],
  ])('keys %s', (_what, local, identity, key) => {
    expect(sessionOwnerKey(local, identity)).toBe(key);
  });
});

describe('isGoogleAccount', () => {
  it.each([
    [{ sub: 'google-oauth2|1234' }, true],
    [{ sub: 'auth0|1234' }, false],
    [{}, false],
    [undefined, false],
  ])('%o is a Google account: %s', (user, expected) => {
    expect(isGoogleAccount(user)).toBe(expected);
  });
});

describe('display name and address', () => {
  it.each([
    [
      'the user record',
      me({ full_name: 'Dana Okoro', email: 'd@h.com' }),
      { name: 'Jo' },
      'Dana Okoro',
      'd@h.com',
    ],
    [
      'the profile name',
      me({ full_name: '  ', email: '' }),
      { name: 'Jordan Kim', email: 'j@g.com' },
      'Jordan Kim',
      'j@g.com',
    ],
    ['the profile nickname', null, { nickname: 'jordan.kim' }, 'jordan.kim', null],
    ['nothing', null, undefined, 'Your account', null],
  ])('falls back to %s', (_what, record, profile, name, email) => {
    expect(displayName(record, profile)).toBe(name);
    expect(displayEmail(record, profile)).toBe(email);
  });
});

describe('providerCanReturnTo', () => {
  it.each([
    ['http://127.0.0.1:4173', true],
    ['https://app.velbrook.law', true],
    ['kestrin://localhost', false],
    ['', false],
  ])('%j: %s', (address, can) => {
    expect(providerCanReturnTo(address)).toBe(can);
  });
});
