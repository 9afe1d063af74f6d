// The reports page's state: the catalogue read once per mount, the selected template, and
// at most one run in flight, whose answer only ever shows with the template it ran for.
import { useCallback, useEffect, useRef, useState } from 'react';
import { listReports, runReport } from '../api';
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
  const [templates, setTemplates] = useState<ReportTemplate[] | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [result, setResult] = useState<{ templateId: string; run: ReportRun } | null>(null);
  const [running, setRunning] = useState(false);
  const [runError, setRunError] = useState<string | null>(null);
  // Read by answers that arrive later, so they see the page as it is then.
  const selectedRef = useRef<string | null>(null);
  const inFlight = useRef(false);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    let current = true;
    listReports().then(
      (list) => {
        if (!current) return;
        setTemplates(list);
        if (selectedRef.current === null && list.length > 0) {
          selectedRef.current = list[0]!.id;
          setSelectedId(list[0]!.id);
        }
      },
      (error: unknown) => {
        if (current) setLoadError((error instanceof Error && error.message) || 'Could not load reports');
      },
    );
    return () => {
      current = false;
      mounted.current = false;
    };
  }, []);

  const select = useCallback((id: string) => {
    if (selectedRef.current === id) return;
    selectedRef.current = id;
    setSelectedId(id);
    setResult(null);
    setRunError(null);
  }, []);

  const selected = templates?.find((t) => t.id === selectedId) ?? null;

  const runSelected = useCallback(() => {
    if (!selected?.runnable || inFlight.current) return;
    const templateId = selected.id;
    const stillShown = () => mounted.current && selectedRef.current === templateId;
    inFlight.current = true;
    setRunning(true);
    setRunError(null);
    runReport(templateId, {})
      .then(
        (run) => {
          if (stillShown()) setResult({ templateId, run });
        },
        (error: unknown) => {
          if (stillShown()) setRunError(runErrorText(error));
        },
      )
      .finally(() => {
        inFlight.current = false;
        if (mounted.current) setRunning(false);
      });
  }, [selected]);

  return {
    templates,
    loadError,
    selected,
    run: result && result.templateId === selectedId ? result.run : null,
    running,
    runError,
    select,
    runSelected,
  };
}
