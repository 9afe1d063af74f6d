import type { CurrentUser } from '../../features/auth';
import { displayEmail, displayName, navItemsForRole, roleBadge, settingsLabel } from './chrome';

const me = (fields: Partial<CurrentUser>) => ({ id: 1, role: 'attorney', ...fields }) as CurrentUser;

describe('navItemsForRole', () => {
  it.each([
    ['admin', ['Cases', 'Chat', 'Pipeline', 'Reports (Beta)']],
    ['attorney', ['Cases', 'Chat', 'Pipeline', 'Reports (Beta)']],
    ['viewer', ['Cases']],
    ['cfo', ['Reports (Beta)']],
    ['paralegal', []],
    [undefined, []],
  ])('shows %j the links %j', (role, labels) => {
    expect(navItemsForRole(role).map((item) => item.label)).toEqual(labels);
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

describe('account menu labels', () => {
  it.each([
    ['admin', 'Account & settings', 'Enterprise admin'],
    ['attorney', 'Account & settings', 'attorney'],
    ['cfo', 'Account & settings', 'cfo'],
    ['viewer', 'Account', 'viewer'],
    ['paralegal', 'Account', 'paralegal'],
    [undefined, 'Account', 'Member'],
  ])('labels %j: %j, badge %j', (role, link, badge) => {
    expect(settingsLabel(role)).toBe(link);
    expect(roleBadge(role)).toBe(badge);
  });
});
