import { navItemsForRole, roleBadge, settingsLabel } from './chrome';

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
