import { parseMailDomainCompletions, readConfig } from './config';

describe('readConfig', () => {
  it('trims trailing slashes from addresses and lower-cases list settings', () => {
    const cfg = readConfig({
      VITE_API_BASE: 'https://api.example.test/',
      VITE_PUBLIC_ORIGIN: 'https://app.example.test//',
      VITE_AUTH0_DOMAIN: 'https://tenant.example.test/',
      VITE_AUTH0_CLIENT_ID: 'abc',
      VITE_AUTH0_AUDIENCE: 'https://api',
      VITE_HOT_CASE_NAME_FRAGMENTS: ' Rivera , ,OKAFOR',
      VITE_SYSTEM_ACCOUNT_EMAIL: 'System@Example.test',
    });
    expect(cfg.apiBase).toBe('https://api.example.test');
    expect(cfg.publicOrigin).toBe('https://app.example.test');
    expect(cfg.identityProvider).toEqual({
      domain: 'https://tenant.example.test',
      clientId: 'abc',
      audience: 'https://api',
    });
    expect(cfg.hotCaseNameFragments).toEqual(['rivera', 'okafor']);
    expect(cfg.systemAccountEmail).toBe('system@example.test');
  });

  it.each([
    [{ VITE_AUTH0_DOMAIN: '', VITE_AUTH0_CLIENT_ID: 'abc' }],
    [{ VITE_AUTH0_DOMAIN: 'https://t', VITE_AUTH0_CLIENT_ID: '' }],
    [{}],
  ])('has no identity provider without both tenant and client id (%o)', (env) => {
    expect(readConfig(env).identityProvider).toBeNull();
  });
});

describe('desktop installer addresses', () => {
  it.each([
    ['https://downloads.example.test/Velbrook.dmg', 'https://downloads.example.test/Velbrook.dmg'],
    ['  http://127.0.0.1:9000/setup.exe ', 'http://127.0.0.1:9000/setup.exe'],
    ['', ''],
    ['javascript:alert(1)', ''],
    ['file:///tmp/setup.exe', ''],
    ['downloads/Velbrook.dmg', ''],
  ])('%j is offered as %j', (value, offered) => {
    const { desktopInstallers } = readConfig({
      VITE_DESKTOP_INSTALLER_MAC_URL: value,
      VITE_DESKTOP_INSTALLER_WINDOWS_URL: value,
    });
    expect(desktopInstallers).toEqual({ mac: offered, windows: offered });
  });
});

describe('parseMailDomainCompletions', () => {
  it.each([
    [
      'gmail=.com,velbrook=.law',
      [
        { stem: 'gmail', suffix: '.com' },
        { stem: 'velbrook', suffix: '.law' },
      ],
    ],
    ['  GMail = .COM ', [{ stem: 'gmail', suffix: '.com' }]],
    ['=.com,gmail=,plain,', []],
    ['', []],
  ])('%j', (value, expected) => {
    expect(parseMailDomainCompletions(value)).toEqual(expected);
  });
});
