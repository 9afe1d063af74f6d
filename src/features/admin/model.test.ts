// @vitest-environment jsdom
import {
  AGENT_CLIENTS,
  caseLabel,
  filterCases,
  formatLastLogin,
  handoffOf,
  isPortfolioWide,
  lastUsedText,
  setupText,
  sortedIds,
  tabForKeys,
  unusedTestKeyPreviewOf,
  type AdminTabId,
} from './model';

describe('formatLastLogin on a fixed clock', () => {
  // A Wednesday afternoon, local time, with no change of clock in the week before.
  const now = new Date(2025, 5, 18, 15, 30, 0);
  const ago = (ms: number) => new Date(now.getTime() - ms).toISOString();
  const MIN = 60_000;
  const HOUR = 60 * MIN;

  it.each<[string, unknown, string]>([
    ['no value', null, 'Never'],
    ['an empty value', '', 'Never'],
    ['an unreadable value', 'last tuesday', 'Never'],
    ['a few seconds ago', ago(20_000), 'Just now'],
    ['a time in the future', ago(-5 * MIN), 'Just now'],
    ['minutes ago', ago(5 * MIN), '5m ago (3:25 PM)'],
    ['59 minutes ago', ago(59 * MIN + 59_000), '59m ago (2:30 PM)'],
    ['earlier today', ago(6 * HOUR), 'Today 9:30 AM'],
    ['20 hours ago, on the previous day', ago(20 * HOUR), 'Yesterday 7:30 PM'],
    ['30 hours ago', ago(30 * HOUR), 'Yesterday 9:30 AM'],
    ['3 days ago', ago(72 * HOUR + 2 * MIN), '3d ago (3:28 PM)'],
    ['6 days ago', ago(6 * 24 * HOUR), '6d ago (3:30 PM)'],
    ['a week ago', ago(7 * 24 * HOUR), 'Jun 11, 3:30 PM'],
  ])('%s', (_what, value, expected) => {
    expect(formatLastLogin(value, now)).toBe(expected);
  });

  it.each<[unknown, string]>([
    [null, 'Never used'],
    [ago(5 * MIN), 'Last used 5m ago (3:25 PM)'],
  ])('lastUsedText(%j) reads %j', (value, expected) => {
    expect(lastUsedText(value, now)).toBe(expected);
  });
});

describe('cases in the access lists', () => {
  const cases = [
    { id: 100, case_caption: 'ACME LLC V. BUILDERS CORP', claimant_name: 'Ruiz' },
    { id: 3, case_caption: null, claimant_name: 'Tomasz Nowak' },
    { id: 12, case_caption: null, claimant_name: null },
    { id: 7, case_caption: 'Harbor 12 Tower v. Ruiz', claimant_name: null },
  ];

  it.each([
    [cases[0], 'Acme LLC v. Builders Corp.'],
    [cases[1], 'Tomasz Nowak'],
    [cases[2], 'Case #12'],
  ])('labels %j as %j', (c, label) => {
    expect(caseLabel(c!)).toBe(label);
  });

  it.each([
    ['12', [12, 7]],
    ['  NOWAK ', [3]],
    ['zz', []],
    ['', [100, 3, 12, 7]],
  ])('filtering by %j keeps %j', (filter, ids) => {
    expect(filterCases(cases, filter).map((c) => c.id)).toEqual(ids);
  });

  it('sorts ids as numbers', () => {
    expect(sortedIds(new Set([100, 12, 3]))).toEqual([3, 12, 100]);
  });
});

describe('account hand-off', () => {
  it.each([
    [
      'a link and its text',
      { delivery_status: 'sent', url: 'https://x/setup?t=1', email_text: 'Hi' },
      { delivered: true, link: 'https://x/setup?t=1', text: 'Hi' },
    ],
    [
      'a queued link without text',
      { delivery_status: 'queued', url: 'https://x/setup?t=1' },
      {
        delivered: false,
        link: 'https://x/setup?t=1',
        text: [
          'Your Velbrook account is ready.',
          '',
          'Finish setup: https://x/setup?t=1',
          'Sign-in email: a@b.law',
          '',
          'This secure link is single-use.',
        ].join('\n'),
      },
    ],
    ['no link at all', { delivery_status: 'sent' }, { delivered: true, link: null, text: null }],
    ['nothing', undefined, { delivered: false, link: null, text: null }],
  ])('from %s', (_what, answer, expected) => {
    expect(handoffOf('a@b.law', answer)).toEqual({ email: 'a@b.law', ...expected });
  });

  it('never offers the page’s own origin as the link', () => {
    const { link, text } = handoffOf('a@b.law', { delivery_status: 'not_sent', url: '' });
    expect(link).toBeNull();
    expect(text ?? '').not.toContain(window.location.origin);
  });
});

describe('tabs', () => {
  it.each<[AdminTabId, AdminTabId]>([
    ['all', 'all'],
    ['keys', 'keys'],
    ['people', 'keys'],
    ['access', 'keys'],
  ])('"Keys" pressed on %s leads to %s', (from, to) => {
    expect(tabForKeys(from)).toBe(to);
  });
});

describe('issued keys', () => {
  const codex = AGENT_CLIENTS.find((c) => c.id === 'codex')!;
  it('writes a client’s setup with its own lines, or the two defaults', () => {
    const connection = {
      gateway_url: 'https://api/mcp',
      auth_header: 'Authorization: Bearer vbk_x',
      scopes: ['mcp:read', 'mcp:documents'],
      claude: ['Open connectors.'],
    };
    expect(setupText(connection, AGENT_CLIENTS[0])).toBe(
      [
        'Velbrook Intelligence MCP — Claude / Cowork',
        'Server URL: https://api/mcp',
        'Custom header: Authorization: Bearer vbk_x',
        'Scopes: mcp:read, mcp:documents',
        '',
        'Open connectors.',
      ].join('\n'),
    );
    expect(setupText({}, codex).split('\n')).toEqual([
      'Velbrook Intelligence MCP — Codex',
      'Server URL: ',
      'Custom header: ',
      'Scopes: ',
      '',
      'Add a remote MCP server using the URL and custom Authorization header below.',
      'Connect, then verify that the Velbrook tools list loads for this organization.',
    ]);
  });

  it.each([
    [{ token: 't', credential: { scopes: ['mcp:read', 'mcp:portfolio'] } }, true],
    [{ token: 't', connection: { scopes: ['mcp:portfolio'] } }, true],
    [{ token: 't', credential: { scopes: ['mcp:read', 'mcp:documents'] } }, false],
    [{ token: 't' }, false],
  ])('reads %j as portfolio-wide: %s', (issued, expected) => {
    expect(isPortfolioWide(issued as never)).toBe(expected);
  });

  it.each([
    [
      { qualifying_count: 2, credentials: [{ id: 1 }], skipped: { in_use: 1 } },
      2,
      1,
      { already_revoked: 0, in_use: 1 },
    ],
    [{ qualifying_count: '2' }, 0, 0, { already_revoked: 0, in_use: 0 }],
    [null, 0, 0, { already_revoked: 0, in_use: 0 }],
  ])('normalises the clean-up preview %j', (body, count, listed, skipped) => {
    const preview = unusedTestKeyPreviewOf(body);
    expect([preview.qualifying_count, preview.credentials.length, preview.skipped]).toEqual([
      count,
      listed,
      skipped,
    ]);
  });
});
