import { useRef, useState, type ReactNode } from 'react';
import { type AccessUser } from '../model';
import { useMe } from '../../auth';
import {
  ADMIN_TABS,
  keyTargetOf,
  sectionsOf,
  tabForKeys,
  type AdminSection,
  type AdminTabId,
  type KeyTarget,
} from '../model';
import { useSectionRead, useVisit } from '../../../lib/sectionRead';
import { adminQueries } from '../api';
import { AdminCard, AdminLoading } from './AdminParts';
import { AdminHeader } from './AdminHeader';
import { FirmCaseAssignments } from './FirmCaseAssignments';
import { FirmsSection } from './FirmsSection';
import { OPERATOR_KEYS_SECTION_ID, OperatorKeysSection } from './OperatorKeysSection';
import { SiloHealthSection } from './SiloHealthSection';
import { SubmissionsReview } from './SubmissionsReview';
import { UserCaseAccess } from './UserCaseAccess';
import { USER_KEYS_SECTION_ID, UserKeysSection } from './UserKeysSection';
import { UsersTable } from './UsersTable';

/** The administration console; the route admits administrators only, and so does the page. */
export default function AdminView() {
  const { me, isLoading } = useMe();
  if (isLoading) return <AdminLoading label="Loading admin console…" />;
  if (me?.role !== 'admin')
    return <p className="p-8 text-center text-row text-ink-700">Management access required.</p>;
  return <AdminConsole currentUserId={me.id} email={me.email} />;
}

function AdminConsole({ currentUserId, email }: { currentUserId: string | number; email: string }) {
  const firms = useSectionRead(adminQueries.firms(useVisit()));
  const [tab, setTab] = useState<AdminTabId>('all');
  const [target, setTarget] = useState<KeyTarget | null>(null);
  const stamps = useRef(0);

  const chooseKeys = (user: AccessUser) => {
    setTarget(keyTargetOf(user, ++stamps.current));
    setTab(tabForKeys);
  };

  const firmList = firms.data ?? [];
  const sections: Record<AdminSection, { label: string; id?: string; body: () => ReactNode }> = {
    submissions: {
      label: 'Submissions',
      body: () => <SubmissionsReview />,
    },
    firms: {
      label: 'Firms',
      body: () => (
        <FirmsSection
          firms={firms.data}
          error={firms.error && `Could not load firms: ${firms.error}`}
          reload={firms.reload}
        />
      ),
    },
    users: {
      label: 'Users',
      body: () => <UsersTable firms={firmList} currentUserId={currentUserId} onKeys={chooseKeys} />,
    },
    userKeys: {
      label: 'API access (MCP)',
      id: USER_KEYS_SECTION_ID,
      body: () => <UserKeysSection target={target} />,
    },
    operatorKeys: {
      label: 'Operator keys (portfolio)',
      id: OPERATOR_KEYS_SECTION_ID,
      body: () => <OperatorKeysSection />,
    },
    siloHealth: {
      label: 'Silo health',
      body: () => <SiloHealthSection />,
    },
    caseAssignments: { label: 'Case assignments', body: () => <FirmCaseAssignments firms={firmList} /> },
    userCaseAccess: { label: 'User case access', body: () => <UserCaseAccess /> },
  };

  return (
    <div className="h-full overflow-auto p-6">
      <AdminHeader firmCount={firms.data ? firms.data.length : null} email={email} />
      <nav
        aria-label="Console sections"
        className="mb-4 flex gap-1 overflow-x-auto border-b border-kes-border-subtle"
      >
        {ADMIN_TABS.map((t) => (
          <button
            key={t.id}
            type="button"
            aria-pressed={tab === t.id}
            onClick={() => setTab(t.id)}
            className="border-b-2 border-transparent px-3 py-2 text-ui font-medium whitespace-nowrap text-kes-muted hover:text-kes-ink aria-pressed:border-ink-900 aria-pressed:text-kes-ink"
          >
            {t.label}
          </button>
        ))}
      </nav>
      <div className="flex flex-col gap-5">
        {sectionsOf(tab).map((name) => {
          const section = sections[name];
          return (
            <AdminCard key={name} id={section.id} label={section.label}>
              {section.body()}
            </AdminCard>
          );
        })}
      </div>
    </div>
  );
}
