// The one way a run's Word document is fetched from the history and the output window.
import { showToast } from '../../components/toast';
import { downloadWorkflowRun } from './api';
import { WORKFLOW_TEXTS, errorText } from './model';

export function downloadRunDocument(runId: string | number, title: string): void {
  downloadWorkflowRun(runId, title).catch((error: unknown) =>
    showToast('error', errorText(error) || WORKFLOW_TEXTS.downloadFailed),
  );
}
