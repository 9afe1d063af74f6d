import { useParams } from 'react-router';
import { ErrorBoundary } from '../../../components/ErrorBoundary';
import { CasePage } from './CasePage';
import { CaseRail } from './CaseRail';

/**
 * The page at /cases/:id: the case rail beside whatever state the case is in. A case that
 * cannot be drawn fails alone, so the rail stays to open the next one.
 */
export default function CaseDetailView() {
  const { id = '' } = useParams();
  return (
    <div className="flex h-full min-h-0">
      <CaseRail caseId={id} />
      <div className="min-w-0 flex-1">
        <ErrorBoundary resetKey={id}>
          <CasePage routeId={id} />
        </ErrorBoundary>
      </div>
    </div>
  );
}
