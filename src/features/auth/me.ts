// The current user, asked for once per page load and shared by every view. A failed read is a
// failure, not an answer: every view sees it, any of them may ask again, and the page asks again
// by itself when the connection comes back.
import { useEffect, useMemo, useSyncExternalStore } from 'react';
import { isNetworkFailure } from '../../lib/api';
import { getMe } from './api';
import { WRITE_ROLES, type CurrentUser } from './model';

export interface MeState {
  me: CurrentUser | null;
  isLoading: boolean;
  error: unknown;
}

export interface MeView extends MeState {
  /** Asks again after a failure (nothing while a request is in flight). */
  retry: () => void;
}

const LOADING: MeState = { me: null, isLoading: true, error: null };

let state: MeState = LOADING;
let shared: Promise<CurrentUser> | null = null;
const listeners = new Set<() => void>();

// The "online" event can come before requests get through again, so a read that still finds no
// network after it is tried a few more times, waiting longer each time.
const RECONNECT_DELAYS_MS = [1000, 2000, 4000, 8000];
let reconnectTries: number | null = null;
let reconnectTimer: ReturnType<typeof setTimeout> | undefined;

function publish(next: MeState): void {
  state = next;
  for (const listener of listeners) listener();
}

function load(): void {
  if (shared) return;
  const request = getMe();
  shared = request;
  if (!state.isLoading && !state.me) publish(LOADING);
  request.then(
    (me) => {
      if (shared !== request) return;
      reconnectTries = null;
      publish({ me, isLoading: false, error: null });
    },
    (error: unknown) => {
      if (shared !== request) return;
      shared = null;
      // A refresh that fails keeps the user already shown.
      if (!state.me) publish({ me: null, isLoading: false, error });
      if (reconnectTries !== null) retryAfterReconnect(error);
    },
  );
}

/**
 * Asks for the current user now, before any view does: a page load that starts signed in need
 * not wait for its first render. Views share this request as they share each other's.
 */
export function loadMe(): Promise<CurrentUser> {
  load();
  return shared!;
}

function retryAfterReconnect(error: unknown): void {
  const delay = RECONNECT_DELAYS_MS[reconnectTries ?? 0];
  if (state.me || !isNetworkFailure(error) || delay === undefined) {
    reconnectTries = null;
    return;
  }
  reconnectTries = (reconnectTries ?? 0) + 1;
  reconnectTimer = setTimeout(() => {
    if (state.error && listeners.size > 0) load();
  }, delay);
}

function stopReconnecting(): void {
  clearTimeout(reconnectTimer);
  reconnectTries = null;
}

function retryMe(): void {
  if (state.error) load();
}

function retryOnReconnect(): void {
  if (!state.error) return;
  stopReconnecting();
  reconnectTries = 0;
  load();
}

/** Forgets the current user (another person, or none, is signed in now) and asks again for views shown. */
export function resetMeCache(): void {
  stopReconnecting();
  shared = null;
  publish(LOADING);
  if (listeners.size > 0) load();
}

/**
 * Forgets the current user without asking again: nobody is signed in now, and whoever signs in
 * next is asked for by the first view that shows them.
 */
export function forgetMe(): void {
  stopReconnecting();
  shared = null;
  publish(LOADING);
}

/** Asks for the current user again, keeping what views show until the new answer arrives. */
export function refreshMe(): void {
  shared = null;
  if (listeners.size > 0) load();
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  if (listeners.size === 1) window.addEventListener('online', retryOnReconnect);
  return () => {
    listeners.delete(listener);
    if (listeners.size > 0) return;
    window.removeEventListener('online', retryOnReconnect);
    stopReconnecting();
  };
}

const snapshot = () => state;

export function useMe(): MeView {
  const current = useSyncExternalStore(subscribe, snapshot, snapshot);
  const settled = current.me !== null || current.error !== null;
  useEffect(() => {
    if (!settled) load();
  }, [settled]);
  return useMemo(() => ({ ...current, retry: retryMe }), [current]);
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
