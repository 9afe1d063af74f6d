import { useState, type FormEvent } from 'react';
import { showToast } from '../../../components/toast';
import { apiErrorStatus } from '../../../lib/api';
import { createFirm, type Firm } from '../../auth';
import {
  AdminErrorRow,
  AdminLoading,
  AdminSectionHeader,
  Spinner,
  StatusText,
  cellClass,
  headCellClass,
  inputClass,
  primaryButtonClass,
  tableClass,
} from './AdminParts';

export interface FirmsSectionProps {
  firms: Firm[] | null;
  error: string | null;
  reload: () => Promise<void>;
}

export function FirmsSection({ firms, error, reload }: FirmsSectionProps) {
  const [name, setName] = useState('');
  const [busy, setBusy] = useState(false);

  const add = async (event: FormEvent) => {
    event.preventDefault();
    const wanted = name.trim();
    if (!wanted || busy) return;
    setBusy(true);
    try {
      await createFirm(wanted);
      setName('');
      showToast('success', `Firm "${wanted}" created`);
      await reload();
    } catch (failure) {
      showToast(
        'error',
        apiErrorStatus(failure) === 409
          ? `A firm named "${wanted}" already exists`
          : `Could not create firm: ${(failure as Error).message}`,
      );
    } finally {
      setBusy(false);
    }
  };

  return (
    <>
      <AdminSectionHeader title="Firms" count={firms?.length} />
      {error && <AdminErrorRow message={error} onRetry={() => void reload()} />}
      {!firms && !error && <AdminLoading label="Loading firms…" />}
      {firms && (
        <table className={tableClass}>
          <thead>
            <tr>
              {['Firm', 'Members', 'Cases', 'Status'].map((h) => (
                <th key={h} scope="col" className={headCellClass}>
                  {h}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {firms.length === 0 ? (
              <tr>
                <td colSpan={4} className={`${cellClass} text-ink-600`}>
                  No defense firms yet — add one below.
                </td>
              </tr>
            ) : (
              firms.map((firm) => (
                <tr key={firm.id}>
                  <td className={cellClass}>{firm.name}</td>
                  <td className={`${cellClass} font-mono`}>{firm.member_count ?? 0}</td>
                  <td className={`${cellClass} font-mono`}>{firm.case_count ?? 0}</td>
                  <td className={cellClass}>
                    <StatusText active={firm.is_active} on="Active" off="Inactive" />
                  </td>
                </tr>
              ))
            )}
          </tbody>
        </table>
      )}
      <form onSubmit={(e) => void add(e)} className="mt-3 flex gap-2">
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
