// The preview-then-start protocol of the portfolio maintenance panels: a preview loaded when
// the panel shows and after each successful start, and a start that takes two clicks.
import type { QueryKey } from '@tanstack/react-query';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useSectionRead, useVisit, type SectionReadOptions } from '../../../lib/sectionRead';
import { humanizeError } from '../model';
import type { StartOutcome } from '../maintenance';

/** The humanised text of an error as its text form reads ("Error: <message>"). */
const errorSummary = (message: string) => humanizeError(`Error: ${message}`).summary;

export interface MaintenanceRun<P, R> {
  preview: P | null;
  previewError: string | null;
  armed: boolean;
  starting: boolean;
  outcome: StartOutcome<R> | null;
  /** The start button: the first click arms, the second starts. */
  press: () => void;
  cancel: () => void;
}

export function useMaintenanceRun<P, R extends object, K extends QueryKey>(
  previewQuery: (visit: number) => SectionReadOptions<P, K>,
  start: () => Promise<R>,
): MaintenanceRun<P, R> {
  const preview = useSectionRead(previewQuery(useVisit()));
  const [armed, setArmed] = useState(false);
  const [starting, setStarting] = useState(false);
  const [outcome, setOutcome] = useState<StartOutcome<R> | null>(null);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const { reload } = preview;
  const press = useCallback(() => {
    if (starting) return;
    if (!armed) {
      setArmed(true);
      return;
    }
    setArmed(false);
    setStarting(true);
    setOutcome(null);
    start().then(
      (answer) => {
        if (!mounted.current) return;
        setOutcome(answer);
        setStarting(false);
        void reload();
      },
      (error: unknown) => {
        if (!mounted.current) return;
        setOutcome({ error: errorSummary(error instanceof Error ? error.message : String(error)) });
        setStarting(false);
      },
    );
  }, [armed, reload, start, starting]);

  const cancel = useCallback(() => setArmed(false), []);

  return {
    // A failed read shows its error in place of the preview.
    preview: preview.error ? null : preview.data,
    previewError: preview.error && errorSummary(preview.error),
    armed,
    starting,
    outcome,
    press,
    cancel,
  };
}
