// The settings page's section reads: one key factory and one query per read. Every key ends
// with the visit of the section reading it (`useVisit`), so each showing reads for itself.
import { queryOptions } from '@tanstack/react-query';
import { SECTION_READ } from '../../lib/sectionRead';
import { getProviderKeys, listPersonalKeys } from './api';

export const settingsKeys = {
  personalKeys: (visit: number) => ['settings', 'personal-keys', visit] as const,
  providerKeys: (visit: number) => ['settings', 'provider-keys', visit] as const,
};

export const settingsQueries = {
  personalKeys: (visit: number) =>
    queryOptions({
      queryKey: settingsKeys.personalKeys(visit),
      queryFn: () => listPersonalKeys(),
      ...SECTION_READ,
    }),
  providerKeys: (visit: number) =>
    queryOptions({
      queryKey: settingsKeys.providerKeys(visit),
      queryFn: () => getProviderKeys(),
      ...SECTION_READ,
    }),
};
