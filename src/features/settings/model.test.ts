import type { CurrentUser } from '../auth';
import {
  accessLevelText,
  accountSecurityText,
  authenticationText,
  codexLinesOf,
  colorLine,
  keyLabelOf,
  platformOf,
  providerKeyStatusOf,
  providerSourceLabel,
  providerState,
  showsAppearance,
} from './model';

const me = (role: string) => ({ id: 1, email: 'a@b.law', role }) as CurrentUser;

describe('who sees the theme choice and the model keys', () => {
  it.each([
    ['admin', true],
    ['attorney', true],
    ['cfo', true],
    ['viewer', false],
    ['paralegal', false],
  ])('a loaded %s: %s', (role, shown) => {
    expect(showsAppearance({ me: me(role), isLoading: false })).toBe(shown);
  });

  it.each([
    ['while the record loads', { me: null, isLoading: true }],
    ['after it failed', { me: null, isLoading: false }],
  ])('nobody %s', (_when, state) => {
    expect(showsAppearance(state)).toBe(false);
  });
});

describe('account facts', () => {
  it.each([
    ['admin', 'Enterprise admin'],
    ['attorney', 'attorney'],
    ['cfo', 'cfo'],
    [undefined, 'Member'],
    ['', 'Member'],
  ])('access level of %j is %j', (role, text) => {
    expect(accessLevelText(role)).toBe(text);
  });

  it.each([
    [{ sub: 'google-oauth2|123' }, 'Google'],
    [{ sub: 'auth0|123' }, 'Email & password'],
    [undefined, 'Email & password'],
  ])('authentication of %j is %j', (user, text) => {
    expect(authenticationText(user)).toBe(text);
  });

  it.each([
    [{ google_login: true, password_login: true }, 'Google + Velbrook password'],
    [{ google_login: true, password_login: false }, 'Google via Auth0'],
    [{ google_login: false, password_login: true }, 'Velbrook password'],
    [null, 'Velbrook password'],
  ])('account security of %j is %j', (record, text) => {
    expect(accountSecurityText(record)).toBe(text);
  });

  it.each([
    ['teal', 'Everything you add to a case file is signed in your color — Teal.'],
    [null, 'Everything you add to a case file is signed in your color. Pick one below.'],
    ['sepia', 'Everything you add to a case file is signed in your color. Pick one below.'],
  ])('the colour line for %j', (slug, line) => {
    expect(colorLine(slug)).toBe(line);
  });
});

describe('platformOf', () => {
  it.each([
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36', 'windows'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_4) AppleWebKit/605.1.15', 'mac'],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)', 'mac'],
    ['', 'mac'],
  ])('%j is %s', (agent, platform) => {
    expect(platformOf(agent)).toBe(platform);
  });
});

describe('personal keys', () => {
  it.each([
    ['  MacBook Codex ', 'MacBook Codex'],
    ['', 'My local agent'],
    ['   ', 'My local agent'],
  ])('the label of %j is %j', (input, label) => {
    expect(keyLabelOf(input)).toBe(label);
  });

  it.each([
    [{ codex: ['[mcp_servers.velbrook]', 'url = "x"'] }, ['[mcp_servers.velbrook]', 'url = "x"']],
    [{ codex: [] }, null],
    [{ codex: 'one line' }, null],
    [{}, null],
    [undefined, null],
  ])('Codex lines of %j', (connection, lines) => {
    expect(codexLinesOf({ token: 't', connection })).toEqual(lines);
  });
});

describe('provider key statuses', () => {
  it('reads each member and counts anything unreadable as not configured', () => {
    const status = providerKeyStatusOf({
      anthropic: { configured: true, source: 'env' },
      openai: { configured: true, source: 'user' },
      gemini: { configured: 'yes', source: 'vault' },
      xai: null,
    });
    expect(status).toEqual({
      anthropic: { configured: true, source: 'env' },
      openai: { configured: true, source: 'user' },
      gemini: { configured: false, source: null },
    });
    expect(providerState(status, 'xai')).toEqual({ configured: false, source: null });
    expect(providerState(status, 'toString')).toEqual({ configured: false, source: null });
  });

  it.each([[[1, 2]], [null], ['text']])('an answer of %j holds no provider', (body) => {
    expect(providerKeyStatusOf(body)).toEqual({});
  });

  it.each([
    ['user', 'Your key'],
    ['env', 'Server default'],
    [null, 'Not configured'],
    [undefined, 'Not configured'],
  ] as const)('source %j reads %j', (source, label) => {
    expect(providerSourceLabel(source)).toBe(label);
  });
});
