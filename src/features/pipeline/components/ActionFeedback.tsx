import { IconSet } from '../../../components/icons';
import { ErrorNotice } from './ErrorNotice';

export interface ActionOutcome {
  kind: string;
  text: string;
  detail?: string | null;
}

export interface ActionFeedbackProps {
  feedback: ActionOutcome | null | undefined;
  testId: string;
}

/** The outcome line of a workbench action: green for "ok", else the error notice. */
export function ActionFeedback({ feedback, testId }: ActionFeedbackProps) {
  if (!feedback) return null;
  if (feedback.kind === 'ok')
    return (
      <p
        role="status"
        data-testid={`${testId}-ok`}
        className="flex items-start gap-2 rounded-md border border-granted/30 bg-granted/10 px-3 py-2 text-meta text-granted"
      >
        <IconSet.CheckCircle2 aria-hidden="true" className="mt-0.5 h-4 w-4 shrink-0" />
        <span>{feedback.text}</span>
      </p>
    );
  return <ErrorNotice error={{ summary: feedback.text, detail: feedback.detail ?? null }} testId={testId} />;
}
