import { adminQueries, saveFirmCases } from '../api';
import { type Firm } from '../model';
import { useSectionRead, useVisit } from '../../../lib/sectionRead';
import { CaseAccessSection, type CaseAccessTexts } from './CaseAccessSection';

const TEXTS: CaseAccessTexts = {
  title: 'Case assignments',
  choose: 'Select a firm…',
  chooseLabel: 'Assignment firm',
  nothingChosen: 'Select a firm to manage which cases its members can see.',
  loading: 'Loading case assignments…',
  loadFailed: 'Could not load assignments',
  counted: 'cases assigned',
  filterLabel: 'Filter cases',
  save: 'Save assignments',
  saved: 'Assignments saved',
  saveFailed: 'Could not save assignments',
};

export function FirmCaseAssignments({ firms }: { firms: Firm[] }) {
  const cases = useSectionRead(adminQueries.cases(useVisit()));
  return (
    <CaseAccessSection
      texts={TEXTS}
      choices={firms.map((f) => ({ id: String(f.id), label: f.name }))}
      cases={cases}
      grants={adminQueries.firmCases}
      save={(id, ids) => saveFirmCases(Number(id), ids)}
    />
  );
}
