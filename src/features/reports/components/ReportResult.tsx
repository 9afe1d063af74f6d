import { useRef } from 'react';
import { IconSet } from '../../../components/icons';
import { showToast } from '../../../components/toast';
import { copyReportTsv, downloadReportCsv, printReport } from '../exportActions';
import { generatedText, rowCountText, shortRunId, type ReportRun, type ReportTemplate } from '../model';
import { ProvenanceKey } from './ProvenanceKey';
import { ReportTable } from './ReportTable';
import { SourceLine } from './SourceLine';
import { StatusBadge } from './StatusBadge';

export interface ReportResultProps {
  template: ReportTemplate;
  run: ReportRun;
}

const TOOL =
  'inline-flex items-center gap-1.5 rounded-md px-2.5 py-1.5 text-meta font-medium text-ink-700 hover:bg-bg-hover focus-visible:outline-2 focus-visible:outline-accent';

async function copy(template: ReportTemplate, run: ReportRun) {
  try {
    await copyReportTsv(template, run);
    showToast('success', 'Report copied', { description: 'Tab-separated, ready to paste.' });
  } catch {
    showToast('error', 'Could not copy report');
  }
}

function Toolbar({ template, run }: ReportResultProps) {
  return (
    <div className="print-hidden flex shrink-0 items-center justify-between gap-3 border-b border-hairline-pane px-6 py-2">
      <span className="inline-flex items-center gap-1.5 rounded-full bg-partial/10 px-2.5 py-1 text-small font-medium text-partial">
        <IconSet.AlertCircle aria-hidden="true" className="h-3.5 w-3.5" />
        Draft — not attorney-reviewed
      </span>
      <div className="flex items-center gap-1">
        <button type="button" className={TOOL} onClick={() => void copy(template, run)}>
          <IconSet.Copy aria-hidden="true" className="h-4 w-4" />
          Copy
        </button>
        <button type="button" className={TOOL} onClick={() => downloadReportCsv(template, run)}>
          <IconSet.Download aria-hidden="true" className="h-4 w-4" />
          CSV
        </button>
        <button type="button" className={TOOL} onClick={printReport}>
          <IconSet.Printer aria-hidden="true" className="h-4 w-4" />
          Print
        </button>
      </div>
    </div>
  );
}

function RunHeader({ template, run }: ReportResultProps) {
  const runId = shortRunId(run);
  const facts = [
    generatedText(run.generated_at),
    rowCountText(run.rows?.length ?? 0),
    run.generated_by && `by ${run.generated_by}`,
    runId && `run ${runId}`,
  ].filter(Boolean);
  return (
    <header>
      <div className="flex items-start justify-between gap-4">
        <div className="min-w-0">
          <h1 className="text-title font-semibold tracking-tight text-ink-900">{template.title}</h1>
          {template.description && <p className="mt-1 max-w-3xl text-ink-600">{template.description}</p>}
        </div>
        <StatusBadge status={run.status} />
      </div>
      <p className="mt-2 flex flex-wrap gap-x-3 text-meta text-ink-500">
        {facts.map((fact) => (
          <span key={fact as string}>{fact}</span>
        ))}
      </p>
      <SourceLine summary={template.source_summary} />
    </header>
  );
}

function Warnings({ warnings }: { warnings: string[] | undefined }) {
  if (!warnings?.length) return null;
  return (
    <section
      aria-label="Data gaps in this run"
      className="mt-4 rounded-md border border-partial/30 bg-partial/10 px-4 py-3 text-ui text-partial"
    >
      <p className="flex items-center gap-2 font-medium">
        <IconSet.AlertCircle aria-hidden="true" className="h-4 w-4" />
        Data gaps in this run
      </p>
      <ul className="mt-1.5 list-disc pl-9">
        {warnings.map((warning, index) => (
          <li key={index}>{warning}</li>
        ))}
      </ul>
    </section>
  );
}

/** A run: the toolbar, and the print area with its header, gaps, table and source key. */
export function ReportResult({ template, run }: ReportResultProps) {
  const scrollRef = useRef<HTMLDivElement>(null);
  const rows = run.rows ?? [];
  return (
    <div className="flex h-full min-h-0 flex-col">
      <Toolbar template={template} run={run} />
      {/* The table scrolls in a box of its own that ends above the source key, so its sideways
          scroll bar stays in sight, not under the last of many rows; a header too tall for the
          window scrolls the whole area. */}
      <div className="report-print-area relative flex min-h-0 flex-1 flex-col overflow-y-auto px-6 py-5">
        <RunHeader template={template} run={run} />
        <Warnings warnings={run.warnings} />
        {rows.length === 0 ? (
          <div className="mt-5 flex flex-col items-center gap-2 py-12 text-ink-500">
            <IconSet.FileText aria-hidden="true" className="h-6 w-6" />
            <p>No rows for this report.</p>
          </div>
        ) : (
          <div
            ref={scrollRef}
            data-report-scroller=""
            className="scrollbar-shown relative mt-5 min-h-64 flex-1 overflow-auto"
          >
            <ReportTable columns={template.columns} rows={rows} scrollRef={scrollRef} />
          </div>
        )}
        <ProvenanceKey />
      </div>
    </div>
  );
}
