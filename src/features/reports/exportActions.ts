// What the result's toolbar does with a run: the clipboard, a file, the print dialog.
import { reportFileName, reportToCsv, reportToTsv, type ReportRun, type ReportTemplate } from './model';

/** Writes the run as tab-separated text; fails when the page may not write the clipboard. */
export async function copyReportTsv(template: ReportTemplate, run: ReportRun): Promise<void> {
  if (typeof navigator.clipboard?.writeText !== 'function') throw new Error('No clipboard in this page');
  await navigator.clipboard.writeText(reportToTsv(template, run));
}

/** Hands the run to the browser (or the desktop shell) as a CSV file download. */
export function downloadReportCsv(template: ReportTemplate, run: ReportRun): void {
  const file = new Blob([reportToCsv(template, run)], { type: 'text/csv;charset=utf-8' });
  const address = URL.createObjectURL(file);
  const link = document.createElement('a');
  link.href = address;
  link.download = reportFileName(template, run);
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  URL.revokeObjectURL(address);
}

export function printReport(): void {
  window.print();
}
