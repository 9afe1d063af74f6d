import { useNavigate } from 'react-router';
import { IconSet } from '../../../components/icons';
import { toPositiveId } from '../../../lib/ids';
import type { DocumentTrace } from '../model';
import {
  INDEXING_STATE_TEXTS,
  INTELLIGENCE_STATE_TEXTS,
  TRACE_STEPS,
  chunkCountText,
  stateText,
  traceFailureText,
  traceStatusTone,
  traceStepMarks,
  traceTimesText,
  type StepMark,
  type TraceTone,
} from '../trace';
import { DEFAULT_TRACE_POLL_MS, useDocumentTrace } from './useDocumentTrace';

export interface DocumentTraceCardProps {
  documentId: number | string | null | undefined;
  pollMs?: number;
}

const TONE_TEXT: Readonly<Record<TraceTone, string>> = {
  green: 'text-granted',
  amber: 'text-partial',
  red: 'text-denied',
  accent: 'text-kes-accent',
  secondary: 'text-ink-600',
  muted: 'text-kes-muted',
  neutral: 'text-ink-600',
};

const CHIP: Readonly<Record<TraceTone, string>> = {
  ...TONE_TEXT,
  green: 'bg-granted/10 text-granted',
  red: 'bg-denied/10 text-denied',
  accent: 'bg-kes-accent/10 text-kes-accent',
  neutral: 'bg-bg-muted text-ink-600',
};

const MARK_WORDS: Readonly<Record<StepMark, string>> = {
  failed: 'failed here',
  done: 'done',
  active: 'in progress',
  idle: 'not reached',
};

const LABEL: Readonly<Record<StepMark, string>> = {
  failed: 'text-denied',
  done: 'text-ink-600',
  active: 'font-semibold text-kes-accent',
  idle: 'text-kes-muted',
};

const textOf = (value: unknown) => (typeof value === 'string' && value !== '' ? value : null);

function StepIcon({ mark }: { mark: StepMark }) {
  const size = 'h-4 w-4 shrink-0';
  if (mark === 'failed') return <IconSet.AlertCircle aria-hidden="true" className={`${size} text-denied`} />;
  if (mark === 'done')
    return <IconSet.CheckCircle2 aria-hidden="true" className={`${size} text-kes-accent`} />;
  if (mark === 'active')
    return <IconSet.Loader2 aria-hidden="true" className={`${size} animate-spin text-kes-accent`} />;
  return <IconSet.Circle aria-hidden="true" className={`${size} text-kes-faint`} />;
}

function StepRow({ trace }: { trace: DocumentTrace | null }) {
  const marks = traceStepMarks(trace);
  const line = (mark: StepMark | undefined) =>
    `h-px flex-1 ${mark === undefined ? 'invisible' : mark === 'done' ? 'bg-kes-accent' : 'bg-kes-border'}`;
  return (
    <ol aria-label="Processing steps" className="flex">
      {TRACE_STEPS.map((step, index) => {
        const mark = marks[index]!;
        return (
          <li
            key={step.key}
            data-step={step.key}
            data-mark={mark}
            aria-current={mark === 'active' ? 'step' : undefined}
            className="flex min-w-0 flex-1 flex-col items-center gap-1"
          >
            <span className="flex w-full items-center gap-1">
              <span aria-hidden="true" className={line(index === 0 ? undefined : mark)} />
              <StepIcon mark={mark} />
              <span
                aria-hidden="true"
                className={line(index === TRACE_STEPS.length - 1 ? undefined : mark)}
              />
            </span>
            <span className={`truncate text-caption ${LABEL[mark]}`}>
              {step.label}
              <span className="sr-only">{`, ${MARK_WORDS[mark]}`}</span>
            </span>
          </li>
        );
      })}
    </ol>
  );
}

function TraceStateLines({ trace }: { trace: DocumentTrace }) {
  const indexing = stateText(INDEXING_STATE_TEXTS, trace.indexing?.status);
  const intelligence = stateText(INTELLIGENCE_STATE_TEXTS, trace.intelligence?.status);
  const chunks = trace.indexing?.status === 'queryable' ? chunkCountText(trace.indexing.chunk_count) : null;
  if (!indexing && !intelligence) return null;
  return (
    <div className="flex flex-col gap-0.5 text-small">
      {indexing && (
        <p className="flex flex-wrap items-baseline gap-x-2">
          <span className={TONE_TEXT[indexing.tone]}>{indexing.text}</span>
          {chunks && <span className="font-mono text-caption text-ink-600">{chunks}</span>}
        </p>
      )}
      {intelligence && (
        <p className="text-ink-600">
          {'Intelligence: '}
          <span className={TONE_TEXT[intelligence.tone]}>{intelligence.text}</span>
        </p>
      )}
    </div>
  );
}

/**
 * One uploaded document followed live through processing: its stage, whether it failed or needs
 * review, whether chat and search can use it yet, how far its enrichment got, and its times.
 */
export function DocumentTraceCard({ documentId, pollMs = DEFAULT_TRACE_POLL_MS }: DocumentTraceCardProps) {
  const id = toPositiveId(documentId);
  const { trace, error } = useDocumentTrace({ documentId: id, pollMs });
  const navigate = useNavigate();
  if (id === null) return null;
  // Answers are read loosely: a field of the wrong type shows as absent, never as a crash.
  const status = trace ? (textOf(trace.status) ?? 'unknown') : 'loading…';
  const failed = trace?.status === 'failed';
  const caseId = toPositiveId(trace?.case_id);
  const times = trace ? traceTimesText(trace) : '';
  return (
    <section
      aria-label={`Processing trace of document #${id}`}
      className="flex flex-col gap-3 rounded-lg border border-kes-border-subtle bg-kes-surface p-3 text-ui"
    >
      <header className="flex items-center gap-2">
        <span className="font-mono text-small text-kes-muted">#{id}</span>
        <span className="min-w-0 flex-1 truncate font-medium text-kes-ink">
          {textOf(trace?.filename) ?? 'Document'}
        </span>
        <span
          data-testid="trace-status"
          className={`rounded-full px-2 py-0.5 text-caption font-medium ${CHIP[traceStatusTone(trace?.status)]}`}
        >
          {status}
        </span>
      </header>
      <StepRow trace={trace} />
      {trace && failed && (
        <p className="rounded-md border border-denied/30 bg-denied/10 px-2.5 py-1.5 text-small text-denied">
          {traceFailureText(trace)}
        </p>
      )}
      {trace?.review_state?.needs_review === true && !failed && (
        <p className="flex items-center gap-1.5 text-small text-partial">
          <IconSet.AlertTriangle aria-hidden="true" className="h-3.5 w-3.5 shrink-0" />
          Needs review — no text extracted or flagged for attention.
        </p>
      )}
      {trace && <TraceStateLines trace={trace} />}
      {times && <p className="font-mono text-caption text-kes-muted">{times}</p>}
      {caseId !== null && (
        <button
          type="button"
          onClick={() => navigate(`/cases/${caseId}`)}
          className="self-start rounded-md border border-kes-border px-2.5 py-1 text-small font-medium text-kes-ink hover:bg-bg-hover"
        >
          Open in case
        </button>
      )}
      {error && <p className="text-small text-denied">{error}</p>}
    </section>
  );
}
