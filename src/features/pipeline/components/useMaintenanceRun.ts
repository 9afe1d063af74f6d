// The preview-then-start protocol of the portfolio maintenance panels: a preview loaded when
// the panel shows and after each successful start, and a start that takes two clicks.
import type { QueryKey } from '@tanstack/react-query';
import { useCallback, useId, useState } from 'react';
import { useExclusiveMutation } from '../../../lib/exclusiveMutation';
import { useSectionRead, useVisit, type SectionReadOptions } from '../../../lib/sectionRead';
import { humanizeError } from '../model';
import type { StartOutcome } from '../maintenance';

/** The humanised text of an error as its text form reads ("Error: <message>"). */
const errorSummary = (message: string) => humanizeError(`Error: ${message}`).summary;

export interface MaintenanceRunOptions<P, R, K extends QueryKey> {
  preview: (visit: number) => SectionReadOptions<P, K>;
  start: () => Promise<R>;
}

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

export function useMaintenanceRun<P, R extends object, K extends QueryKey>({
  preview: previewQuery,
  start,
}: MaintenanceRunOptions<P, R, K>): MaintenanceRun<P, R> {
  const preview = useSectionRead(previewQuery(useVisit()));
  const [armed, setArmed] = useState(false);
  const run = useExclusiveMutation({ mutationKey: ['pipeline', 'maintenance', useId()], mutationFn: start });

  const { reload } = preview;
  const starting = run.isPending;
  const press = () => {
    if (starting) return;
    if (!armed) {
      setArmed(true);
      return;
    }
    setArmed(false);
    // The preview shows what is left once the start is answered, while the panel still shows.
    run.start(undefined, { onSuccess: () => void reload() });
  };

  const cancel = useCallback(() => setArmed(false), []);

  let outcome: StartOutcome<R> | null = null;
  if (run.isSuccess) outcome = run.data;
  else if (run.isError) outcome = { error: errorSummary(run.error.message) };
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
