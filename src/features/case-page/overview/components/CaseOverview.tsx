import { accessRoleOf, useMe } from '../../../auth';
import type { CaseRecord } from '../../../cases';
import type { NewSinceBriefing } from '../../../pipeline';
import { CaseThread } from '../../../thread/components';
import { CasePostureCard } from './CasePostureCard';
import { CaseNotesCard } from './CaseNotesCard';
import { CounselCard } from './CounselCard';
import { LatestUpdates } from './LatestUpdates';

export interface CaseOverviewProps {
  c: CaseRecord;
  caseId: number;
  caption: string;
  newSince: NewSinceBriefing | null;
  onOpenDocuments: () => void;
  onOpenDoc: (documentId: number) => void;
  onNotesCreated: () => void;
  onCorrected: () => void;
  askKestrin: (question: string) => void;
}

/** The case's posture and latest activity, beside its thread, counsel and notes. */
export function CaseOverview(props: CaseOverviewProps) {
  const { c, caseId } = props;
  const meState = useMe();
  const { me } = meState;
  return (
    <div className="grid gap-4 lg:grid-cols-[minmax(0,1fr)_360px]">
      <div className="flex min-w-0 flex-col gap-4">
        <CasePostureCard
          c={c}
          caseId={caseId}
          caption={props.caption}
          canEdit={!accessRoleOf(meState).readOnly}
          askKestrin={props.askKestrin}
          onCorrected={props.onCorrected}
        />
        <LatestUpdates
          c={c}
          newSince={props.newSince}
          onOpenDocuments={props.onOpenDocuments}
          onOpenDoc={props.onOpenDoc}
        />
      </div>
      <aside aria-label="Overview side column" className="flex min-w-0 flex-col gap-4">
        <div className="rounded-lg border border-kes-border-subtle bg-kes-surface p-3">
          <CaseThread caseId={caseId} />
        </div>
        <CounselCard caseId={caseId} meId={me?.id ?? null} isAdmin={me?.role === 'admin'} />
        <CaseNotesCard caseId={caseId} notes={c.notes} onCreated={props.onNotesCreated} />
      </aside>
    </div>
  );
}
