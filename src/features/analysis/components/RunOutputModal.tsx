import { useEffect, useId, useRef } from 'react';
import { IconSet } from '../../../components/icons';
import { WORKFLOW_TEXTS, formatRunTime, type WorkflowRun } from '../model';
import { downloadRunDocument } from '../runDownload';

export interface RunOutputModalProps {
  run: WorkflowRun;
  title: string;
  onClose: () => void;
}

/** A run's text output over a dimmed page; the overlay, Escape and "Close" close it. */
export function RunOutputModal({ run, title, onClose }: RunOutputModalProps) {
  const dialog = useRef<HTMLDialogElement>(null);
  const heading = useId();
  useEffect(() => {
    const element = dialog.current;
    if (element && !element.open) element.showModal();
  }, []);
  const close = () => dialog.current?.close();
  const when = formatRunTime(run.completed_at);
  const meta = run.created_by ? `${when} · ${run.created_by}` : when;

  return (
    <dialog
      ref={dialog}
      aria-labelledby={heading}
      onClose={onClose}
      // A click on the dialog itself, not on its content, is a click on the overlay.
      onClick={(event) => event.target === event.currentTarget && close()}
      className="m-auto max-h-[85vh] w-[min(860px,92vw)] overflow-hidden rounded-lg bg-paper p-0 text-kes-ink shadow-xl backdrop:bg-black/45"
    >
      <div className="flex max-h-[85vh] flex-col">
        <header className="flex items-start gap-3 border-b border-hairline-pane px-5 py-3">
          <div className="min-w-0 flex-1">
            <h2 id={heading} className="truncate text-section-title font-semibold tracking-[-0.01em]">
              {title}
            </h2>
            {meta && <p className="text-small text-kes-muted">{meta}</p>}
          </div>
          <button
            type="button"
            title="Download as Word Document"
            onClick={() => downloadRunDocument(run.run_id, title)}
            className="flex items-center gap-1.5 rounded-md border border-hairline-input px-2.5 py-1 text-small font-medium hover:bg-bg-hover"
          >
            <IconSet.Download aria-hidden="true" className="h-3.5 w-3.5" />
            Word Doc
          </button>
          <span className="flex items-center gap-1 rounded bg-bg-tint px-1.5 py-0.5 text-caption font-medium text-kes-muted">
            <IconSet.FileText aria-hidden="true" className="h-3 w-3" /> Draft
          </span>
          <button
            type="button"
            aria-label="Close"
            onClick={close}
            className="rounded-md p-1 text-kes-muted hover:bg-bg-hover"
          >
            <IconSet.X aria-hidden="true" className="h-4 w-4" />
          </button>
        </header>
        <div className="min-h-0 flex-1 overflow-y-auto whitespace-pre-wrap px-5 py-4 font-serif text-row leading-relaxed">
          {run.output}
        </div>
        <footer className="border-t border-hairline-pane px-5 py-2 text-mono-xs text-kes-muted">
          {WORKFLOW_TEXTS.draftFooter}
        </footer>
      </div>
    </dialog>
  );
}
