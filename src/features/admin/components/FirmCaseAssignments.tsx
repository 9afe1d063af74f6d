import { getFirmCases, listAllCases, saveFirmCases, type Firm } from '../../auth';
import { useLoader } from '../../../lib/useLoader';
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
  const cases = useLoader(listAllCases);
  return (
    <CaseAccessSection
      texts={TEXTS}
      choices={firms.map((f) => ({ id: String(f.id), label: f.name }))}
      cases={cases}
      read={(id) => getFirmCases(Number(id))}
      save={(id, ids) => saveFirmCases(Number(id), ids)}
    />
  );
}
