// The reports page: the template catalogue on the left, the selected template's run panel or
// result on the right. Nothing is kept between visits.
import { IconSet } from '../../../components/icons';
import { ReportCatalogue } from './ReportCatalogue';
import { ReportNotice } from './ReportNotice';
import { ReportResult } from './ReportResult';
import { ReportRunPanel } from './ReportRunPanel';
import { useReportsPage } from './useReportsPage';

export default function ReportsView() {
  const page = useReportsPage();
  if (page.loadError)
    return (
      <ReportNotice icon={IconSet.AlertCircle} tone="error">
        {page.loadError}
      </ReportNotice>
    );
  if (!page.templates)
    return (
      <ReportNotice icon={IconSet.Loader2} spin>
        Loading reports…
      </ReportNotice>
    );

  const { selected, run } = page;
  return (
    <div className="flex h-full min-h-0">
      <ReportCatalogue templates={page.templates} selectedId={selected?.id ?? null} onSelect={page.select} />
      <section aria-label="Report" className="min-w-0 flex-1">
        {!selected ? (
          <ReportNotice icon={IconSet.FileBarChart2}>Select a report.</ReportNotice>
        ) : run ? (
          <ReportResult template={selected} run={run} />
        ) : (
          <ReportRunPanel
            template={selected}
            running={page.running}
            runError={page.runError}
            onRun={page.runSelected}
          />
        )}
      </section>
    </div>
  );
}
