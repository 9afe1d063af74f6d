// "Silo health": a probe of every active intelligence silo, on mount and on demand. The last
// report stays on screen while a new probe runs.
import { useSectionRead, useVisit } from '../../../lib/sectionRead';
import { siloDetailText } from '../model';
import { adminQueries } from '../api';
import {
  AdminErrorRow,
  AdminLoading,
  AdminSectionHeader,
  AdminTable,
  Spinner,
  buttonClass,
  cellClass,
} from './AdminParts';

const COLUMNS = ['Silo', 'Connector', 'Status', 'Detail'] as const;

export function SiloHealthSection() {
  const probe = useSectionRead(adminQueries.siloHealth(useVisit()));
  const report = probe.data;
  const allWell = report !== null && report.checked > 0 && report.healthy === report.checked;

  return (
    <div>
      <div className="mb-3 flex flex-wrap items-center gap-3">
        <AdminSectionHeader title="Silo health" />
        {report && (
          <span className={`mb-3 text-ui font-medium ${allWell ? 'text-granted' : 'text-denied'}`}>
            {report.healthy}/{report.checked} healthy
          </span>
        )}
        <button
          type="button"
          className={`${buttonClass} mb-3`}
          disabled={probe.loading}
          onClick={() => void probe.reload()}
        >
          {probe.loading && <Spinner />}
          Refresh
        </button>
      </div>
      <p className="mb-3 text-ui text-ink-700">
        Live probe of every active intelligence silo — the same check the upkeep workflow runs on its cron, on
        demand.
      </p>
      {probe.error ? (
        <AdminErrorRow
          message={`Could not check silo health: ${probe.error}`}
          onRetry={() => void probe.reload()}
        />
      ) : !report ? (
        <AdminLoading label="Checking silos…" />
      ) : (
        <AdminTable columns={COLUMNS} empty={report.silos.length === 0 ? 'No active silos.' : null}>
          {report.silos.map((silo, index) => (
            <tr key={`${index}-${silo.slug}`}>
              <td className={`${cellClass} font-mono`}>{silo.slug}</td>
              <td className={cellClass}>{silo.connector}</td>
              <td className={`${cellClass} font-semibold ${silo.ok ? 'text-granted' : 'text-denied'}`}>
                {silo.ok ? 'OK' : 'FAIL'}
              </td>
              <td className={cellClass}>
                <span>{siloDetailText(silo.detail)}</span>
                {silo.warning && <span className="ml-2 text-denied">{silo.warning}</span>}
              </td>
            </tr>
          ))}
        </AdminTable>
      )}
    </div>
  );
}
