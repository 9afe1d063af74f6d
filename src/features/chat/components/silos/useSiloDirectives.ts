import { useQuery } from '@tanstack/react-query';
import { chatQueries } from '../../api';
import type { SiloDirective } from '../../model';

export interface SiloDirectivesOptions {
  /** The inspector shows; nothing is read while it is closed. */
  open: boolean;
  caseId: number | null;
  siloSlug: string | null;
}

const NONE: SiloDirective[] = [];

/** The case's cross-silo directives while the inspector is open on a silo; a failed read shows none. */
export function useSiloDirectives({ open, caseId, siloSlug }: SiloDirectivesOptions) {
  const enabled = open && caseId !== null && siloSlug !== null;
  const query = useQuery({ ...chatQueries.directives(caseId ?? 0, siloSlug ?? ''), enabled });
  return {
    directives: enabled && !query.isError ? (query.data ?? NONE) : NONE,
    loading: enabled && query.isPending,
  };
}
