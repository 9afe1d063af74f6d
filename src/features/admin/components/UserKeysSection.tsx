import { useEffect, useRef } from 'react';
import { adminQueries, issueUserKey } from '../api';
import type { KeyTarget } from '../model';
import { useKeySection } from '../useKeySection';
import { AdminErrorRow, AdminLoading, AdminSectionHeader } from './AdminParts';
import { CredentialTable } from './CredentialTable';
import { IssuedKeyPanel } from './IssuedKeyPanel';
import { KeyIssueForm } from './KeyIssueForm';

export const USER_KEYS_SECTION_ID = 'api-access';

export function UserKeysSection({ target }: { target: KeyTarget | null }) {
  const userId = target?.userId ?? null;
  const section = useKeySection({
    list: (visit) => adminQueries.userKeys(target, visit),
    issue: (label) => issueUserKey(userId!, label),
    issuedText: (label) => `API key issued for "${label}"`,
    failedText: 'Could not issue key',
  });
  const { setLabel, closeIssued } = section;
  const heading = useRef<HTMLDivElement>(null);

  const stamp = target?.stamp;
  const proposed = target?.label;
  useEffect(() => {
    if (stamp === undefined) return;
    setLabel(proposed ?? '');
    closeIssued();
    heading.current?.scrollIntoView?.({ behavior: 'smooth', block: 'start' });
    // Only a new target (a new stamp) starts this over.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [stamp]);

  const keys = section.list.data;
  return (
    <div ref={heading}>
      <AdminSectionHeader title="API access (MCP)" count={target && keys ? keys.length : undefined} />
      <p className="mb-3 text-ui text-ink-700">
        User-bound keys for Claude, Codex, Perplexity, and other MCP clients. Each key follows the selected
        user’s live role, firm assignments, and direct matter grants. Keys are shown once at issue time; only
        a hash is stored.
      </p>
      {!target && <p className="text-ui text-ink-600">Choose “Keys” on a user row above.</p>}
      {target && section.list.error && (
        <AdminErrorRow
          message={`Could not load API keys: ${section.list.error}`}
          onRetry={() => void section.list.reload()}
        />
      )}
      {target && !keys && !section.list.error && <AdminLoading label="Loading API keys…" />}
      {target && keys && (
        <>
          <p className="mb-2 text-ui text-ink-800">Managing keys for {target.email}</p>
          <CredentialTable
            keys={keys}
            emptyText="No API keys for this user yet — issue one below."
            onRevoked={section.onRevoked}
            onDeleted={section.onDeleted}
          />
          <KeyIssueForm
            label={section.label}
            onLabel={setLabel}
            issuing={section.issuing}
            onSubmit={section.submit}
            placeholder="Key label (who or what it's for)…"
            inputName="New API key label"
            button="Issue key"
          />
        </>
      )}
      {section.issued && <IssuedKeyPanel issued={section.issued} onDone={closeIssued} />}
    </div>
  );
}
