import { useEffect, useId, useRef, useState } from 'react';
import { Link } from 'react-router';
import { IconSet } from '../../components/icons';
import { UserAvatar } from '../../components/UserAvatar';
import { displayEmail, displayName, type CurrentUser, type IdentityUser } from '../../features/auth';
import { APP_VERSION, roleBadge, settingsLabel } from './chrome';

export interface AccountMenuProps {
  me: CurrentUser | null;
  user: IdentityUser | undefined;
  onSignOut: () => void;
  pathname: string;
}

export function AccountMenu({ me, user, onSignOut, pathname }: AccountMenuProps) {
  // Open for the path it was opened on, so any change of path closes it.
  const [openOn, setOpenOn] = useState<string | null>(null);
  const open = openOn === pathname;
  const root = useRef<HTMLDivElement>(null);
  const button = useRef<HTMLButtonElement>(null);
  const panel = useRef<HTMLDivElement>(null);
  const panelId = useId();
  const name = displayName(me, user);
  const email = displayEmail(me, user);
  const role = me?.role;

  useEffect(() => {
    if (!open) return;
    panel.current?.querySelector<HTMLElement>('a[href], button')?.focus();
    const onPointer = (event: MouseEvent) => {
      if (!root.current?.contains(event.target as Node)) setOpenOn(null);
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      setOpenOn(null);
      button.current?.focus();
    };
    document.addEventListener('mousedown', onPointer);
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('mousedown', onPointer);
      document.removeEventListener('keydown', onKey);
    };
  }, [open]);

  return (
    <div ref={root} className="relative">
      <button
        ref={button}
        type="button"
        aria-expanded={open}
        aria-controls={panelId}
        onClick={() => setOpenOn(open ? null : pathname)}
        className="flex items-center gap-2 rounded-full border border-hairline-pane py-1 pr-2.5 pl-1 text-ui hover:bg-bg-hover focus-visible:outline-2 focus-visible:outline-accent"
      >
        <UserAvatar name={name} email={email} color={me?.color} size="sm" />
        {/* Named by what it shows, after what it does; the avatar's initials stay out of it. */}
        <span className="sr-only">Open account menu,</span>{' '}
        <span className="max-w-[120px] truncate">{name}</span>
        <IconSet.ChevronDown
          aria-hidden="true"
          className={`h-3.5 w-3.5 transition-transform ${open ? 'rotate-180' : ''}`}
        />
      </button>
      {open && (
        <div
          ref={panel}
          id={panelId}
          className="absolute top-full right-0 z-50 mt-2 w-[280px] rounded-lg border border-hairline-pane bg-bg p-3 shadow-lg"
        >
          <p className="truncate text-row font-medium text-ink-900">{name}</p>
          {email && <p className="truncate text-meta text-ink-600">{email}</p>}
          <span className="mt-2 inline-block rounded-full bg-bg-muted px-2 py-0.5 text-caption text-ink-700">
            {roleBadge(role)}
          </span>
          <div className="mt-3 flex flex-col border-t border-hairline-row pt-2 text-ui">
            <Link to="/settings" className="rounded px-2 py-1.5 hover:bg-bg-hover">
              {settingsLabel(role)}
            </Link>
            {role === 'admin' && (
              <Link to="/admin" className="rounded px-2 py-1.5 hover:bg-bg-hover">
                Administration
              </Link>
            )}
            <button
              type="button"
              onClick={onSignOut}
              className="rounded px-2 py-1.5 text-left hover:bg-bg-hover"
            >
              Sign out
            </button>
          </div>
          <p className="mt-2 border-t border-hairline-row pt-2 font-mono text-caption text-ink-500">
            Velbrook Intelligence · {APP_VERSION}
          </p>
        </div>
      )}
    </div>
  );
}
