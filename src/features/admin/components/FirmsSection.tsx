import { useState, type FormEvent } from 'react';
import { showToast } from '../../../components/toast';
import { apiErrorStatus } from '../../../lib/api';
import { useExclusiveMutation } from '../../../lib/exclusiveMutation';
import { createFirm } from '../api';
import { type Firm } from '../model';
import {
  AdminErrorRow,
  AdminLoading,
  AdminSectionHeader,
  AdminTable,
  Spinner,
  StatusText,
  cellClass,
  inputClass,
  primaryButtonClass,
} from './AdminParts';

const FIRM_COLUMNS = ['Firm', 'Members', 'Cases', 'Status'];

export interface FirmsSectionProps {
  firms: Firm[] | null;
  error: string | null;
  reload: () => Promise<void>;
}

export function FirmsSection({ firms, error, reload }: FirmsSectionProps) {
  const [name, setName] = useState('');
  const creation = useExclusiveMutation({
    mutationKey: ['admin', 'create-firm'],
    mutationFn: (wanted: string) => createFirm(wanted),
    // The form stays busy until the list shows the new firm.
    onSuccess: async (_firm, wanted) => {
      setName('');
      showToast('success', `Firm "${wanted}" created`);
      await reload();
    },
    onError: (failure, wanted) =>
      showToast(
        'error',
        apiErrorStatus(failure) === 409
          ? `A firm named "${wanted}" already exists`
          : `Could not create firm: ${failure.message}`,
      ),
  });
  const busy = creation.isPending;

  const add = (event: FormEvent) => {
    event.preventDefault();
    const wanted = name.trim();
    if (wanted) creation.start(wanted);
  };

  return (
    <>
      <AdminSectionHeader title="Firms" count={firms?.length} />
      {error && <AdminErrorRow message={error} onRetry={() => void reload()} />}
      {!firms && !error && <AdminLoading label="Loading firms…" />}
      {firms && (
        <AdminTable
          columns={FIRM_COLUMNS}
          empty={firms.length === 0 ? 'No defense firms yet — add one below.' : null}
        >
          {firms.map((firm) => (
            <tr key={firm.id}>
              <td className={cellClass}>{firm.name}</td>
              <td className={`${cellClass} font-mono`}>{firm.member_count ?? 0}</td>
              <td className={`${cellClass} font-mono`}>{firm.case_count ?? 0}</td>
              <td className={cellClass}>
                <StatusText active={firm.is_active} on="Active" off="Inactive" />
              </td>
            </tr>
          ))}
        </AdminTable>
      )}
      <form onSubmit={add} className="mt-3 flex gap-2">
        <input
          value={name}
          onChange={(e) => setName(e.target.value)}
          placeholder="New firm name…"
          aria-label="New firm name"
          className={`${inputClass} min-w-0 flex-1`}
        />
        <button type="submit" disabled={busy || !name.trim()} className={primaryButtonClass}>
          {busy && <Spinner />}
          Add firm
        </button>
      </form>
    </>
  );
}
