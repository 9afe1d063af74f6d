// The console's section reads: one key factory and one query per read. Every key ends with the
// visit of the section reading it (`useVisit`), so each showing of a section reads for itself.
import { queryOptions } from '@tanstack/react-query';
import { SECTION_READ } from '../../lib/sectionRead';
import { getFirmCases, getUserCases, listFirms, listUsers } from './api';
import { listAllCases } from '../cases';
import {
  getSiloHealth,
  listOperatorKeys,
  listSubmissionsForReview,
  listUserKeys,
  previewUnusedTestKeys,
} from './api';
import type { KeyTarget } from './model';

export const adminKeys = {
  firms: (visit: number) => ['admin', 'firms', visit] as const,
  users: (visit: number) => ['admin', 'users', visit] as const,
  /** Every case of the portfolio, the choices of approvals and access. */
  cases: (visit: number) => ['admin', 'cases', visit] as const,
  firmCases: (firmId: string, visit: number) => ['admin', 'firm-cases', firmId, visit] as const,
  userCases: (userId: string, visit: number) => ['admin', 'user-cases', userId, visit] as const,
  /** A target's stamp is part of it: choosing the same user again reads afresh. */
  userKeys: (target: KeyTarget | null, visit: number) =>
    ['admin', 'user-keys', target && `${String(target.userId)}#${target.stamp}`, visit] as const,
  operatorKeys: (visit: number) => ['admin', 'operator-keys', visit] as const,
  unusedTestKeys: (visit: number) => ['admin', 'unused-test-keys', visit] as const,
  submissions: (visit: number) => ['admin', 'submissions', visit] as const,
  siloHealth: (visit: number) => ['admin', 'silo-health', visit] as const,
};

export const adminQueries = {
  firms: (visit: number) =>
    queryOptions({ queryKey: adminKeys.firms(visit), queryFn: () => listFirms(), ...SECTION_READ }),
  users: (visit: number) =>
    queryOptions({ queryKey: adminKeys.users(visit), queryFn: () => listUsers(), ...SECTION_READ }),
  cases: (visit: number) =>
    queryOptions({ queryKey: adminKeys.cases(visit), queryFn: () => listAllCases(), ...SECTION_READ }),
  /** The cases granted to the firm chosen; nothing is read while none is. */
  firmCases: (firmId: string, visit: number) =>
    queryOptions({
      queryKey: adminKeys.firmCases(firmId, visit),
      queryFn: async () => (await getFirmCases(Number(firmId)))?.case_ids ?? [],
      enabled: firmId !== '',
      ...SECTION_READ,
    }),
  /** The cases granted to the user chosen; nothing is read while none is. */
  userCases: (userId: string, visit: number) =>
    queryOptions({
      queryKey: adminKeys.userCases(userId, visit),
      queryFn: async () => (await getUserCases(userId))?.case_ids ?? [],
      enabled: userId !== '',
      ...SECTION_READ,
    }),
  /** The keys of the user chosen through "Keys"; nothing is read before one is. */
  userKeys: (target: KeyTarget | null, visit: number) =>
    queryOptions({
      queryKey: adminKeys.userKeys(target, visit),
      queryFn: () => listUserKeys(target!.userId),
      enabled: target !== null,
      ...SECTION_READ,
    }),
  operatorKeys: (visit: number) =>
    queryOptions({
      queryKey: adminKeys.operatorKeys(visit),
      queryFn: () => listOperatorKeys(),
      ...SECTION_READ,
    }),
  unusedTestKeys: (visit: number) =>
    queryOptions({
      queryKey: adminKeys.unusedTestKeys(visit),
      queryFn: () => previewUnusedTestKeys(),
      ...SECTION_READ,
    }),
  submissions: (visit: number) =>
    queryOptions({
      queryKey: adminKeys.submissions(visit),
      queryFn: () => listSubmissionsForReview(),
      ...SECTION_READ,
    }),
  siloHealth: (visit: number) =>
    queryOptions({ queryKey: adminKeys.siloHealth(visit), queryFn: () => getSiloHealth(), ...SECTION_READ }),
};
