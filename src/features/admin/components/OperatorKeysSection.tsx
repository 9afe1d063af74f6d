import { adminQueries, issueOperatorKey } from '../api';
import { OPERATOR_KEY_SCOPES } from '../model';
import { useKeySection } from '../useKeySection';
import { AdminErrorRow, AdminLoading, AdminSectionHeader } from './AdminParts';
import { CredentialTable } from './CredentialTable';
import { IssuedKeyPanel } from './IssuedKeyPanel';
import { KeyIssueForm } from './KeyIssueForm';
import { UnusedTestKeysCleanup } from './UnusedTestKeysCleanup';

export const OPERATOR_KEYS_SECTION_ID = 'operator-keys';

export function OperatorKeysSection() {
  const section = useKeySection({
    list: adminQueries.operatorKeys,
    issue: issueOperatorKey,
    issuedText: (label) => `Operator key issued for "${label}"`,
    failedText: 'Could not issue operator key',
  });
  const { list } = section;
  return (
    <>
      <AdminSectionHeader title="Operator keys (portfolio)" count={list.data?.length} />
      <p className="mb-3 text-ui text-ink-700">
        Internal keys with portfolio-wide read access — every firm's cases plus the intelligence silos, scopes
        fixed to <code className="font-mono text-small">{OPERATOR_KEY_SCOPES.join(', ')}</code>. Not tied to
        any firm; never hand one to a client.
      </p>
      {list.error && (
        <AdminErrorRow
          message={`Could not load operator keys: ${list.error}`}
          onRetry={() => void list.reload()}
        />
      )}
      {!list.data && !list.error && <AdminLoading label="Loading operator keys…" />}
      {list.data && (
        <>
          <CredentialTable
            keys={list.data}
            emptyText="No operator keys yet — issue one below."
            onRevoked={section.onRevoked}
            onDeleted={section.onDeleted}
          />
          <KeyIssueForm
            label={section.label}
            onLabel={section.setLabel}
            issuing={section.issuing}
            onSubmit={section.submit}
            placeholder="Operator key label (which agent it's for)…"
            inputName="New operator key label"
            button="Issue operator key"
          />
          {section.issued && <IssuedKeyPanel issued={section.issued} onDone={section.closeIssued} />}
          <UnusedTestKeysCleanup onCleaned={list.reload} />
        </>
      )}
    </>
  );
}
