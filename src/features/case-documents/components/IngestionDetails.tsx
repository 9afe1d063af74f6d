import { useMemo, useState, type ReactNode } from 'react';
import type { CaseDocument } from '../../documents';
import type { FailureItem } from '../../pipeline';
import {
  failureName,
  isRetryEligible,
  priorRetries,
  retryHeader,
  SKIPPED_SHOWN,
  type FailureLists,
} from '../ingestion';
import { documentIds } from '../selection';
import type { IngestionRecovery } from '../useIngestionRecovery';
import { buttonClass, dangerButtonClass, primaryButtonClass } from './styles';

export interface IngestionDetailsProps {
  recovery: IngestionRecovery;
  readOnly: boolean;
  docs: readonly CaseDocument[];
  onOpenDoc: (id: number) => void;
}

const itemKey = (item: FailureItem, index: number) => `${String(item.document_id)}-${index}`;

function Item({ children }: { children: ReactNode }) {
  return (
    <li className="flex flex-wrap items-start justify-between gap-2 border-t border-kes-border-subtle py-1.5 first:border-t-0">
      {children}
    </li>
  );
}

/** "Retry" of a failure and "Keep" of junk: one more try of the document. */
function RetryButton({
  id,
  label,
  recovery,
}: {
  id: number;
  label: 'Retry' | 'Keep';
  recovery: IngestionRecovery;
}) {
  const busy = recovery.retrying.has(id);
  return (
    <button type="button" className={buttonClass} disabled={busy} onClick={() => recovery.retry(id)}>
      {busy ? 'Retrying…' : label}
    </button>
  );
}

/** "Dismiss" and "Discard" ask for a second click on the same button. */
function ArmedButton({
  id,
  label,
  recovery,
}: {
  id: number;
  label: 'Dismiss' | 'Discard';
  recovery: IngestionRecovery;
}) {
  const armed = recovery.armed === id;
  return (
    <button
      type="button"
      className={armed ? dangerButtonClass : buttonClass}
      onClick={() => recovery.dismiss(id)}
    >
      {armed ? `Confirm ${label.toLowerCase()}` : label}
    </button>
  );
}

function Failures({
  lists,
  recovery,
  readOnly,
}: {
  lists: FailureLists;
  recovery: IngestionRecovery;
  readOnly: boolean;
}) {
  const eligible = lists.failures.filter(isRetryEligible).length;
  return (
    <div>
      <div className="flex flex-wrap items-center justify-between gap-2">
        <p className="text-small font-medium text-kes-ink">
          {retryHeader(eligible, lists.failures.length - eligible)}
        </p>
        {!readOnly && eligible > 0 && (
          <button
            type="button"
            className={primaryButtonClass}
            disabled={recovery.bulkBusy}
            onClick={recovery.retryEligible}
          >
            {recovery.bulkBusy ? 'Starting…' : 'Retry eligible'}
          </button>
        )}
      </div>
      <ul aria-label="Failed documents">
        {lists.failures.map((item, index) => {
          const id = Number(item.document_id);
          const canRetry = isRetryEligible(item);
          return (
            <Item key={itemKey(item, index)}>
              <div className="min-w-0 flex-1 text-small">
                <p className="font-medium text-kes-ink">{failureName(item)}</p>
                <p className="text-kes-muted">
                  {item.kind === 'intelligence' ? 'Intelligence extraction: ' : 'File recovery: '}
                  {item.reason}
                  {priorRetries(item)}
                </p>
                {!canRetry && (
                  <p className="text-partial">
                    Retry limit reached. Dismiss to retain this filename and failure history, or upload a new
                    source file.
                  </p>
                )}
              </div>
              {!readOnly &&
                (canRetry ? (
                  <RetryButton id={id} label="Retry" recovery={recovery} />
                ) : (
                  <ArmedButton id={id} label="Dismiss" recovery={recovery} />
                ))}
            </Item>
          );
        })}
      </ul>
    </div>
  );
}

function Junk({
  lists,
  recovery,
  readOnly,
  inCase,
  onOpenDoc,
}: {
  lists: FailureLists;
  recovery: IngestionRecovery;
  readOnly: boolean;
  inCase: ReadonlySet<number>;
  onOpenDoc: (id: number) => void;
}) {
  return (
    <div>
      <p className="text-small font-medium text-kes-ink">
        Junk — the pipeline found no usable content; view it, keep retrying, or discard it.
      </p>
      <ul aria-label="Junk documents">
        {lists.junk.map((item, index) => {
          const id = Number(item.document_id);
          return (
            <Item key={itemKey(item, index)}>
              <p className="min-w-0 flex-1 text-small" title={item.detail || item.reason || undefined}>
                <span className="font-medium text-kes-ink">{failureName(item)}</span>{' '}
                <span className="text-kes-muted">
                  {item.reason}
                  {item.detail ? ` — ${item.detail}` : ''}
                </span>
              </p>
              <div className="flex gap-1.5">
                <button
                  type="button"
                  className={buttonClass}
                  disabled={!inCase.has(id)}
                  title={inCase.has(id) ? undefined : 'Not in the case’s document list'}
                  onClick={() => onOpenDoc(id)}
                >
                  View
                </button>
                {!readOnly && (
                  <>
                    <RetryButton id={id} label="Keep" recovery={recovery} />
                    <ArmedButton id={id} label="Discard" recovery={recovery} />
                  </>
                )}
              </div>
            </Item>
          );
        })}
      </ul>
    </div>
  );
}

interface HistorySectionProps {
  title: string;
  label: string;
  items: readonly FailureItem[];
  /** Shows at most this many, and says how many more there are. */
  limit?: number;
  more?: (item: FailureItem) => string;
}

/** A list that opens from a toggle: the skipped files, the dismissed failures. */
function HistorySection({ title, label, items, limit = Infinity, more = () => '' }: HistorySectionProps) {
  const [shown, setShown] = useState(false);
  if (items.length === 0) return null;
  return (
    <div>
      <button
        type="button"
        aria-expanded={shown}
        onClick={() => setShown((value) => !value)}
        className="text-left text-small font-medium text-kes-ink hover:underline"
      >
        {title}
        {shown ? '— hide' : '— show'}
      </button>
      {shown && (
        <ul aria-label={label} className="text-small text-kes-muted">
          {items.slice(0, limit).map((item, index) => (
            <Item key={itemKey(item, index)}>
              <span>
                <span className="text-kes-ink">{failureName(item)}</span> {item.reason}
                {more(item)}
              </span>
            </Item>
          ))}
          {items.length > limit && <li>…and {items.length - limit} more</li>}
        </ul>
      )}
    </div>
  );
}

/** The failed, junk, skipped and dismissed documents of the case, with what can be done about them. */
export function IngestionDetails({ recovery, readOnly, docs, onOpenDoc }: IngestionDetailsProps) {
  const inCase = useMemo(() => new Set(documentIds(docs)), [docs]);
  const { lists, loadError } = recovery;
  let body: ReactNode;
  if (loadError !== null)
    body = (
      <p role="alert" className="text-small text-denied">
        {loadError}
      </p>
    );
  else if (!lists) body = <p className="text-small text-kes-muted">Loading documents…</p>;
  else
    body = (
      <>
        {lists.failures.length === 0 && lists.junk.length === 0 && (
          <p className="text-small text-kes-muted">
            Nothing needs attention right now — the counts refresh shortly.
          </p>
        )}
        {lists.failures.length > 0 && <Failures lists={lists} recovery={recovery} readOnly={readOnly} />}
        {lists.junk.length > 0 && (
          <Junk lists={lists} recovery={recovery} readOnly={readOnly} inCase={inCase} onOpenDoc={onOpenDoc} />
        )}
        <HistorySection
          title={`${lists.skips.length} skipped — classified, not failures (photos, media, blanks) `}
          label="Skipped documents"
          items={lists.skips}
          limit={SKIPPED_SHOWN}
        />
        <HistorySection
          title={`Dismissed failures — ${lists.dismissed.length} retained in the case history `}
          label="Dismissed documents"
          items={lists.dismissed}
          more={(item) => priorRetries(item, true)}
        />
      </>
    );
  return <div className="flex flex-col gap-3 border-t border-kes-border-subtle px-3 py-2">{body}</div>;
}
