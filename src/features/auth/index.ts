export * from './model';
export * from './api';
export { signInWithPassword } from '../../lib/session';
export {
  useMe,
  loadMe,
  resetMeCache,
  forgetMe,
  refreshMe,
  useAccessRole,
  accessRoleOf,
  type MeState,
  type MeView,
  type AccessRole,
} from './me';
export { IdentityProvider, useIdentitySession, type IdentitySession } from './identity';
export { useSessionOwner } from './sessionOwner';
export { useSignOut } from './useSignOut';
