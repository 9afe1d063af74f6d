// Which pages a role may open and where it lands; separate from navigation and the write gate.
export type Surface = 'cases' | 'work' | 'reports' | 'account';

export const ROLE_ACCESS: Readonly<Record<Surface, readonly string[]>> = Object.freeze({
  cases: Object.freeze(['admin', 'attorney', 'viewer']),
  work: Object.freeze(['admin', 'attorney']),
  reports: Object.freeze(['admin', 'attorney', 'cfo']),
  account: Object.freeze(['admin', 'attorney', 'cfo', 'viewer']),
});

/** "/reports" for finance, "/cases" for the case roles, none for any other role. */
export function landingPathForRole(role: string | null | undefined): string | null {
  switch (role) {
    case 'cfo':
      return '/reports';
    case 'admin':
    case 'attorney':
    case 'viewer':
      return '/cases';
    default:
      return null;
  }
}
