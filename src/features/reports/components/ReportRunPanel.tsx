import { IconSet } from '../../../components/icons';
import type { ReportTemplate } from '../model';
import { SourceLine } from './SourceLine';

export interface ReportRunPanelProps {
  template: ReportTemplate;
  running: boolean;
  runError: string | null;
  onRun: () => void;
}

const BUTTON =
  'inline-flex items-center gap-2 rounded-md px-3.5 py-2 text-ui font-medium focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-accent';

/** A template not yet run: what it is, how it is filled, and the button that runs it. */
export function ReportRunPanel({ template, running, runError, onRun }: ReportRunPanelProps) {
  return (
    <div className="h-full overflow-auto p-6">
      <h1 className="text-title font-semibold tracking-tight text-ink-900">{template.title}</h1>
      {template.description && <p className="mt-1 max-w-3xl text-ink-600">{template.description}</p>}
      <SourceLine summary={template.source_summary} />

      <div className="mt-5">
        {template.runnable ? (
          <button
            type="button"
            onClick={onRun}
            disabled={running}
            className={`${BUTTON} bg-accent text-accent-fill-foreground hover:bg-accent-hover disabled:opacity-60`}
          >
            {running ? (
              <IconSet.Loader2 aria-hidden="true" className="h-4 w-4 motion-safe:animate-spin" />
            ) : (
              <IconSet.Play aria-hidden="true" className="h-4 w-4" />
            )}
            {running ? 'Running…' : 'Run report'}
          </button>
        ) : (
          <>
            <button
              type="button"
              disabled
              title="No data builder yet — this report can't be run."
              aria-describedby="report-not-runnable"
              className={`${BUTTON} cursor-not-allowed bg-bg-muted text-ink-500`}
            >
              Not available yet
            </button>
            <p id="report-not-runnable" className="mt-2 text-meta text-ink-500">
              This report is defined but has no data builder yet, so it can&apos;t be run.
            </p>
          </>
        )}
      </div>

      {runError && (
        <p
          role="alert"
          className="mt-4 flex max-w-3xl items-start gap-2 rounded-md border border-partial/30 bg-partial/10 px-3 py-2 text-ui text-partial"
        >
          <IconSet.AlertCircle aria-hidden="true" className="mt-0.5 h-4 w-4 shrink-0" />
          <span>{runError}</span>
        </p>
      )}

      <h2 className="mt-8 text-kicker font-medium tracking-[0.14em] text-ink-500 uppercase">Columns</h2>
      <ul className="mt-2 divide-y divide-hairline-row">
        {template.columns.map((column, index) => (
          <li key={`${index}:${column.key}`} className="flex flex-wrap items-baseline gap-x-3 py-2">
            <span className="font-medium text-ink-900">
              {column.label}
              {column.required && ' *'}
            </span>
            {column.source_rule && <span className="text-meta text-ink-600">{column.source_rule}</span>}
            {column.requires_confirmation && (
              <span className="text-mono-xs text-partial">needs confirmation</span>
            )}
          </li>
        ))}
      </ul>
    </div>
  );
}
