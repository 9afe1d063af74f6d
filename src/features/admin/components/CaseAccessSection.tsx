// Which cases one firm or one user may see: a choice, then a filtered list of check boxes
// saved as a whole. Reads for a choice that is no longer current are dropped.
import { useQueryClient, type QueryKey } from '@tanstack/react-query';
import { useId, useState, type ReactNode } from 'react';
import { showToast } from '../../../components/toast';
import { useExclusiveMutation } from '../../../lib/exclusiveMutation';
import type { CaseAccessChange } from '../model';
import type { CaseSummary } from '../../cases';
import { messageOf } from '../../../lib/api';
import { caseLabel, filterCases, sortedIds } from '../model';
import {
  useSectionRead,
  useVisit,
  type SectionRead,
  type SectionReadOptions,
} from '../../../lib/sectionRead';
import {
  AdminErrorRow,
  AdminLoading,
  AdminSectionHeader,
  Spinner,
  inputClass,
  primaryButtonClass,
} from './AdminParts';

export interface CaseAccessTexts {
  title: string;
  choose: string;
  chooseLabel: string;
  nothingChosen: string;
  loading: string;
  loadFailed: string;
  counted: string;
  filterLabel: string;
  save: string;
  saved: string;
  saveFailed: string;
}

export interface CaseAccessChoice {
  id: string;
  label: string;
}

export interface CaseAccessSectionProps<K extends QueryKey> {
  texts: CaseAccessTexts;
  /** The choices, or in their place what stands there while they load or failed. */
  choices: CaseAccessChoice[];
  choicesState?: ReactNode;
  cases: Pick<SectionRead<CaseSummary[]>, 'data' | 'error' | 'reload'>;
  /** The read of the cases granted to a choice ('' for none). */
  grants: (id: string, visit: number) => SectionReadOptions<number[], K>;
  save: (id: string, caseIds: number[]) => Promise<CaseAccessChange>;
}

export function CaseAccessSection<K extends QueryKey>({
  texts,
  choices,
  choicesState,
  cases,
  grants,
  save,
}: CaseAccessSectionProps<K>) {
  const [chosen, setChosen] = useState('');
  const [picked, setPicked] = useState<{ key: string; ids: Set<number> } | null>(null);
  const [filter, setFilter] = useState('');
  const visit = useVisit();
  const granted = useSectionRead(grants(chosen, visit));
  const client = useQueryClient();
  const saveGrants = useExclusiveMutation({
    mutationKey: ['admin', 'save-case-access', useId()],
    mutationFn: ({ id, caseIds }: { id: string; caseIds: number[] }) => save(id, caseIds),
    onSuccess: (answer, { id, caseIds }) => {
      // The choice's grants are now what was saved, while that choice is still shown.
      const { queryKey } = grants(id, visit);
      if (client.getQueryData(queryKey) !== undefined)
        client.setQueryData<number[]>(queryKey as QueryKey, caseIds);
      showToast('success', `${texts.saved} — ${answer?.added ?? 0} added, ${answer?.removed ?? 0} removed`);
    },
    onError: (error) => showToast('error', `${texts.saveFailed}: ${messageOf(error)}`),
  });

  const selection = picked?.key === chosen ? picked.ids : new Set(granted.data ?? []);
  const toggle = (id: number) => {
    const ids = new Set(selection);
    if (ids.has(id)) ids.delete(id);
    else ids.add(id);
    setPicked({ key: chosen, ids });
  };

  const choose = (id: string) => {
    setChosen(id);
    setPicked(null);
  };

  const saving = saveGrants.isPending;
  const submit = () => {
    if (chosen) saveGrants.start({ id: chosen, caseIds: sortedIds(selection) });
  };

  const listed = cases.data ? filterCases(cases.data, filter) : [];
  const ready = !!cases.data && granted.data !== null && !granted.loading;

  let body: ReactNode;
  if (!chosen) body = <p className="py-2 text-ui text-ink-600">{texts.nothingChosen}</p>;
  else if (cases.error)
    body = (
      <AdminErrorRow message={`Could not load cases: ${cases.error}`} onRetry={() => void cases.reload()} />
    );
  else if (granted.error)
    body = (
      <AdminErrorRow
        message={`${texts.loadFailed}: ${granted.error}`}
        onRetry={() => void granted.reload()}
      />
    );
  else if (!ready) body = <AdminLoading label={texts.loading} />;
  else
    body = (
      <>
        <input
          value={filter}
          onChange={(e) => setFilter(e.target.value)}
          placeholder="Filter cases…"
          aria-label={texts.filterLabel}
          className={`${inputClass} mb-2 w-full`}
        />
        <ul className="mb-3 h-[380px] overflow-y-auto rounded-md border border-hairline-row">
          {cases.data!.length === 0 && (
            <li className="p-3 text-ui text-ink-600">No cases in the portfolio.</li>
          )}
          {cases.data!.length > 0 && listed.length === 0 && (
            <li className="p-3 text-ui text-ink-600">No cases match the filter.</li>
          )}
          {listed.map((c) => {
            const label = caseLabel(c);
            return (
              <li key={c.id} className="border-b border-hairline-row last:border-b-0">
                <label className="flex cursor-pointer items-center gap-2 px-3 py-1.5 text-ui hover:bg-bg-hover">
                  <input
                    type="checkbox"
                    aria-label={label}
                    checked={selection.has(c.id)}
                    onChange={() => toggle(c.id)}
                  />
                  <span className="min-w-0 flex-1 truncate">{label}</span>
                  <span className="font-mono text-caption text-ink-500">#{c.id}</span>
                </label>
              </li>
            );
          })}
        </ul>
        <button type="button" onClick={submit} disabled={saving} className={primaryButtonClass}>
          {saving && <Spinner />}
          {texts.save}
        </button>
      </>
    );

  return (
    <>
      <AdminSectionHeader title={texts.title} />
      <div className="mb-3 flex flex-wrap items-center gap-3">
        {choicesState ?? (
          <select
            aria-label={texts.chooseLabel}
            value={chosen}
            onChange={(e) => choose(e.target.value)}
            className={inputClass}
          >
            <option value="">{texts.choose}</option>
            {choices.map((c) => (
              <option key={c.id} value={c.id}>
                {c.label}
              </option>
            ))}
          </select>
        )}
        {chosen && ready && (
          <span className="text-small text-ink-600">
            {selection.size} of {cases.data!.length} {texts.counted}
          </span>
        )}
      </div>
      {body}
    </>
  );
}
