import { useCaseCoverages } from '../api';
import { CoverageTab } from './CoverageTab';

/** The Coverage tab of a case, fed by the shared coverages query. */
export function CaseCoverage({ caseId }: { caseId: number }) {
  const coverages = useCaseCoverages(caseId);
  return (
    <CoverageTab
      coverages={coverages.data}
      loading={coverages.isPending}
      error={coverages.isError ? coverages.error.message : null}
      onRetry={() => void coverages.refetch()}
      retrying={coverages.isFetching}
    />
  );
}
