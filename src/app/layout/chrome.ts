// What the header and account menu show for whom: navigation by role, names, labels.

export interface NavItem {
  to: string;
  label: string;
}

export const NAV_ITEMS: readonly NavItem[] = Object.freeze([
  { to: '/cases', label: 'Cases' },
  { to: '/chat', label: 'Chat' },
  { to: '/pipeline', label: 'Pipeline' },
  { to: '/reports', label: 'Reports (Beta)' },
]);

export const APP_VERSION = 'v8.7.0';
export const FOOTER_VERSION = 'v8.7';

/** The navigation links a role sees; separate from which pages it may open. */
export function navItemsForRole(role: string | null | undefined): readonly NavItem[] {
  switch (role) {
    case 'admin':
    case 'attorney':
      return NAV_ITEMS;
    case 'viewer':
      return NAV_ITEMS.filter((item) => item.to === '/cases');
    case 'cfo':
      return NAV_ITEMS.filter((item) => item.to === '/reports');
    default:
      return [];
  }
}

export function settingsLabel(role: string | null | undefined): string {
  return role === 'admin' || role === 'attorney' || role === 'cfo' ? 'Account & settings' : 'Account';
}

export function roleBadge(role: string | null | undefined): string {
  if (role === 'admin') return 'Enterprise admin';
  return (typeof role === 'string' && role.trim()) || 'Member';
}
