import { useEffect, useRef, useState } from 'react';
import { Link, NavLink, useLocation } from 'react-router';
import { BrandMark } from '../../components/BrandMark';
import { IconSet } from '../../components/icons';
import { Skeleton } from '../../components/Skeleton';
import { UserAvatar } from '../../components/UserAvatar';
import { displayEmail, displayName, useIdentitySession, useMe, useSignOut } from '../../features/auth';
import { useHasLocalSession } from '../../lib/session';
import { AccountMenu } from './AccountMenu';
import { navItemsForRole, settingsLabel } from './chrome';

const rowClass = 'block rounded-md px-3 py-2.5 text-row hover:bg-bg-hover';

export function AppHeader() {
  const { me, isLoading } = useMe();
  const identity = useIdentitySession();
  const hasLocal = useHasLocalSession();
  const { pathname } = useLocation();
  const onSignOut = useSignOut();
  // Open for the path it was opened on, so any change of path closes it.
  const [menuOn, setMenuOn] = useState<string | null>(null);
  const menuOpen = menuOn === pathname;
  const menuButton = useRef<HTMLButtonElement>(null);
  const menuPanel = useRef<HTMLDivElement>(null);
  const signedIn = identity.isAuthenticated || hasLocal;
  const items = navItemsForRole(me?.role);
  const role = me?.role;

  // The open panel takes focus; Escape closes it and hands focus back to its button.
  useEffect(() => {
    if (!menuOpen) return;
    menuPanel.current?.querySelector<HTMLElement>('a[href], button')?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      setMenuOn(null);
      menuButton.current?.focus();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [menuOpen]);

  return (
    <header className="relative z-40 shrink-0 border-b border-hairline-pane bg-bg">
      <div className="flex h-14 items-center gap-6 px-4 md:px-6">
        <BrandMark context="Intelligence" />
        <nav aria-label="Main" className="hidden flex-1 items-center gap-1 md:flex">
          {items.map((item) => (
            <NavLink
              key={item.to}
              to={item.to}
              className={({ isActive }) =>
                `rounded-md px-3 py-1.5 text-body ${
                  isActive ? 'bg-bg-muted font-semibold text-ink-900' : 'text-ink-600 hover:text-ink-900'
                }`
              }
            >
              {item.label}
            </NavLink>
          ))}
        </nav>
        <div className="ml-auto hidden md:block">
          {signedIn &&
            (isLoading ? (
              // The account's name is not known yet: its outline, not a placeholder name.
              <div
                role="status"
                aria-label="Loading your account"
                className="flex items-center gap-2 py-1 pr-2.5 pl-1"
              >
                <Skeleton className="h-6 w-6 rounded-full" />
                <Skeleton className="h-3.5 w-24" />
              </div>
            ) : (
              <AccountMenu me={me} user={identity.user} onSignOut={onSignOut} pathname={pathname} />
            ))}
        </div>
        <button
          ref={menuButton}
          type="button"
          aria-label={menuOpen ? 'Close menu' : 'Open menu'}
          aria-expanded={menuOpen}
          onClick={() => setMenuOn(menuOpen ? null : pathname)}
          className="ml-auto rounded-md p-2 hover:bg-bg-hover md:hidden"
        >
          {menuOpen ? (
            <IconSet.X aria-hidden="true" className="h-5 w-5" />
          ) : (
            <IconSet.Menu aria-hidden="true" className="h-5 w-5" />
          )}
        </button>
      </div>
      {menuOpen && (
        <div
          ref={menuPanel}
          data-testid="mobile-nav"
          className="border-t border-hairline-pane bg-bg px-3 pt-2 pb-3 md:hidden"
        >
          <nav aria-label="Main">
            {items.map((item) => (
              <NavLink
                key={item.to}
                to={item.to}
                className={({ isActive }) => `${rowClass} ${isActive ? 'bg-bg-tint font-semibold' : ''}`}
              >
                {item.label}
              </NavLink>
            ))}
          </nav>
          {signedIn && (
            <div className="mt-2 border-t border-hairline-row pt-3">
              <div className="flex items-center gap-3 px-3 pb-2">
                <UserAvatar
                  name={displayName(me, identity.user)}
                  email={displayEmail(me, identity.user)}
                  color={me?.color}
                  size="md"
                />
                <div className="min-w-0">
                  <p className="truncate text-row font-medium">{displayName(me, identity.user)}</p>
                  {displayEmail(me, identity.user) && (
                    <p className="truncate text-meta text-ink-600">{displayEmail(me, identity.user)}</p>
                  )}
                </div>
              </div>
              <Link to="/settings" className={rowClass}>
                {settingsLabel(role)}
              </Link>
              {role === 'admin' && (
                <Link to="/admin" className={rowClass}>
                  Administration
                </Link>
              )}
              <button type="button" onClick={onSignOut} className={`${rowClass} w-full text-left`}>
                Sign out
              </button>
            </div>
          )}
        </div>
      )}
    </header>
  );
}
