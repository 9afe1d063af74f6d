// The current user, asked for once per page load and shared by every view.
import { useEffect, useState } from 'react';
import { getMe } from './api';
import { WRITE_ROLES, type CurrentUser } from './model';

export interface MeState {
  me: CurrentUser | null;
  isLoading: boolean;
  error: unknown;
}

const LOADING: MeState = { me: null, isLoading: true, error: null };

let shared: Promise<CurrentUser> | null = null;
// The answer of the shared request once it arrived, so views mounted later start with it.
let settled: CurrentUser | null = null;

function sharedRequest(): Promise<CurrentUser> {
  if (!shared) {
    const request = getMe();
    shared = request;
    request.then(
      (me) => {
        if (shared === request) settled = me;
      },
      () => {
        // A failure is forgotten at once, so the next view that mounts asks again.
        if (shared === request) shared = null;
      },
    );
  }
  return shared;
}

/** Forgets the shared request; the next view that mounts asks again, mounted views keep theirs. */
export function resetMeCache(): void {
  shared = null;
  settled = null;
}

export function useMe(): MeState {
  const [state, setState] = useState<MeState>(() =>
    settled ? { me: settled, isLoading: false, error: null } : LOADING,
  );
  useEffect(() => {
    let live = true;
    sharedRequest().then(
      (me) =>
        live && setState((current) => (current.me === me ? current : { me, isLoading: false, error: null })),
      (error: unknown) => live && setState({ me: null, isLoading: false, error }),
    );
    return () => {
      live = false;
    };
  }, []);
  return state;
}

export interface AccessRole {
  readOnly: boolean;
  roleLoading: boolean;
}

/** The write gate: only a loaded `admin` or `attorney` may see write controls on case data. */
export function accessRoleOf({ me, isLoading }: Pick<MeState, 'me' | 'isLoading'>): AccessRole {
  return { readOnly: isLoading || !me || !WRITE_ROLES.includes(me.role), roleLoading: isLoading };
}

export function useAccessRole(): AccessRole {
  return accessRoleOf(useMe());
}
