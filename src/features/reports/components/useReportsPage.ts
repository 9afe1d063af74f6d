// The reports page's state: the catalogue read once per showing, the selected template, and at
// most one run in flight, whose answer only ever shows with the template it ran for.
import { useIsMutating, useMutation, useQueryClient } from '@tanstack/react-query';
import { useCallback, useMemo, useState } from 'react';
import { useSectionRead, useVisit } from '../../../lib/sectionRead';
import { reportCatalogueQueryOptions, reportKeys, runReport } from '../api';
import { runErrorText, type ReportRun, type ReportTemplate } from '../model';

export interface ReportsPage {
  templates: ReportTemplate[] | null;
  loadError: string | null;
  selected: ReportTemplate | null;
  /** The run of the selected template, once it has one. */
  run: ReportRun | null;
  running: boolean;
  runError: string | null;
  select: (id: string) => void;
  runSelected: () => void;
}

export function useReportsPage(): ReportsPage {
  const client = useQueryClient();
  const visit = useVisit();
  const catalogue = useSectionRead(reportCatalogueQueryOptions(visit));
  const templates = catalogue.data;
  const [chosenId, setChosenId] = useState<string | null>(null);
  // Until the user chooses, the first template is the one selected.
  const selectedId = chosenId ?? templates?.[0]?.id ?? null;
  const selected = templates?.find((t) => t.id === selectedId) ?? null;

  const runKey = useMemo(() => reportKeys.run(visit), [visit]);
  // A run lives only while it is shown: selecting another template lets go of it, in flight or not.
  const run = useMutation({
    mutationKey: runKey,
    mutationFn: (template: ReportTemplate) => runReport(template.id, {}),
    gcTime: 0,
  });
  // The page is busy while any run it started is out, whichever template is selected now.
  const running = useIsMutating({ mutationKey: runKey }) > 0;

  const { reset, mutate } = run;
  const select = useCallback(
    (id: string) => {
      if (id === selectedId) return;
      setChosenId(id);
      reset();
    },
    [selectedId, reset],
  );
  const runSelected = useCallback(() => {
    if (!selected?.runnable || client.isMutating({ mutationKey: runKey }) > 0) return;
    mutate(selected);
  }, [client, selected, mutate, runKey]);

  const forSelected = run.variables?.id === selectedId;
  return {
    templates,
    loadError: catalogue.error === null ? null : catalogue.error || 'Could not load reports',
    selected,
    run: forSelected ? (run.data ?? null) : null,
    running,
    runError: forSelected && run.isError ? runErrorText(run.error) : null,
    select,
    runSelected,
  };
}
