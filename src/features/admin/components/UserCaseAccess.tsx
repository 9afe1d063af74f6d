import { adminQueries, saveUserCases } from '../api';
import { useSectionRead, useVisit } from '../../../lib/sectionRead';
import { AdminErrorRow, AdminLoading } from './AdminParts';
import { CaseAccessSection, type CaseAccessTexts } from './CaseAccessSection';

const TEXTS: CaseAccessTexts = {
  title: 'User case access',
  choose: 'Select a user…',
  chooseLabel: 'Access user',
  nothingChosen: 'Select a user to grant them specific cases directly.',
  loading: 'Loading user case access…',
  loadFailed: 'Could not load grants',
  counted: 'cases granted',
  filterLabel: 'Filter user cases',
  save: 'Save case access',
  saved: 'Case access saved',
  saveFailed: 'Could not save case access',
};

export function UserCaseAccess() {
  const visit = useVisit();
  const cases = useSectionRead(adminQueries.cases(visit));
  const users = useSectionRead(adminQueries.users(visit));
  const choicesState = users.error ? (
    <AdminErrorRow message={`Could not load users: ${users.error}`} onRetry={() => void users.reload()} />
  ) : !users.data ? (
    <AdminLoading label="Loading users…" />
  ) : undefined;
  return (
    <CaseAccessSection
      texts={TEXTS}
      choices={(users.data ?? []).map((u) => ({
        id: String(u.id),
        label: u.full_name ? `${u.full_name} — ${u.email}` : u.email,
      }))}
      choicesState={choicesState}
      cases={cases}
      grants={adminQueries.userCases}
      save={saveUserCases}
    />
  );
}
