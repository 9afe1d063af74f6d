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
        <p className="text-[12px] font-medium text-kes-ink">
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
          const busy = recovery.retrying.has(id);
          return (
            <Item key={itemKey(item, index)}>
              <div className="min-w-0 flex-1 text-[12px]">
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
                  <button
                    type="button"
                    className={buttonClass}
                    disabled={busy}
                    onClick={() => recovery.retry(id)}
                  >
                    {busy ? 'Retrying…' : 'Retry'}
                  </button>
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
      <p className="text-[12px] font-medium text-kes-ink">
        Junk — the pipeline found no usable content; view it, keep retrying, or discard it.
      </p>
      <ul aria-label="Junk documents">
        {lists.junk.map((item, index) => {
          const id = Number(item.document_id);
          const busy = recovery.retrying.has(id);
          return (
            <Item key={itemKey(item, index)}>
              <p className="min-w-0 flex-1 text-[12px]" title={item.detail || item.reason || undefined}>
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
                    <button
                      type="button"
                      className={buttonClass}
                      disabled={busy}
                      onClick={() => recovery.retry(id)}
                    >
                      {busy ? 'Retrying…' : 'Keep'}
                    </button>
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

function Toggle({
  shown,
  onToggle,
  children,
}: {
  shown: boolean;
  onToggle: () => void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      aria-expanded={shown}
      onClick={onToggle}
      className="text-left text-[12px] font-medium text-kes-ink hover:underline"
    >
      {children}
      {shown ? '— hide' : '— show'}
    </button>
  );
}

function HistoryLists({ lists }: { lists: FailureLists }) {
  const [showSkipped, setShowSkipped] = useState(false);
  const [showDismissed, setShowDismissed] = useState(false);
  const { skips, dismissed } = lists;
  return (
    <>
      {skips.length > 0 && (
        <div>
          <Toggle shown={showSkipped} onToggle={() => setShowSkipped((v) => !v)}>
            {`${skips.length} skipped — classified, not failures (photos, media, blanks) `}
          </Toggle>
          {showSkipped && (
            <ul aria-label="Skipped documents" className="text-[12px] text-kes-muted">
              {skips.slice(0, SKIPPED_SHOWN).map((item, index) => (
                <Item key={itemKey(item, index)}>
                  <span>
                    <span className="text-kes-ink">{failureName(item)}</span> {item.reason}
                  </span>
                </Item>
              ))}
              {skips.length > SKIPPED_SHOWN && <li>…and {skips.length - SKIPPED_SHOWN} more</li>}
            </ul>
          )}
        </div>
      )}
      {dismissed.length > 0 && (
        <div>
          <Toggle shown={showDismissed} onToggle={() => setShowDismissed((v) => !v)}>
            {`Dismissed failures — ${dismissed.length} retained in the case history `}
          </Toggle>
          {showDismissed && (
            <ul aria-label="Dismissed documents" className="text-[12px] text-kes-muted">
              {dismissed.map((item, index) => (
                <Item key={itemKey(item, index)}>
                  <span>
                    <span className="text-kes-ink">{failureName(item)}</span> {item.reason}
                    {priorRetries(item, true)}
                  </span>
                </Item>
              ))}
            </ul>
          )}
        </div>
      )}
    </>
  );
}

/** The failed, junk, skipped and dismissed documents of the case, with what can be done about them. */
export function IngestionDetails({ recovery, readOnly, docs, onOpenDoc }: IngestionDetailsProps) {
  const inCase = useMemo(() => new Set(documentIds(docs)), [docs]);
  const { lists, loadError } = recovery;
  let body: ReactNode;
  if (loadError !== null)
    body = (
      <p role="alert" className="text-[12px] text-denied">
        {loadError}
      </p>
    );
  else if (!lists) body = <p className="text-[12px] text-kes-muted">Loading documents…</p>;
  else
    body = (
      <>
        {lists.failures.length === 0 && lists.junk.length === 0 && (
          <p className="text-[12px] text-kes-muted">
            Nothing needs attention right now — the counts refresh shortly.
          </p>
        )}
        {lists.failures.length > 0 && <Failures lists={lists} recovery={recovery} readOnly={readOnly} />}
        {lists.junk.length > 0 && (
          <Junk lists={lists} recovery={recovery} readOnly={readOnly} inCase={inCase} onOpenDoc={onOpenDoc} />
        )}
        <HistoryLists lists={lists} />
      </>
    );
  return <div className="flex flex-col gap-3 border-t border-kes-border-subtle px-3 py-2">{body}</div>;
}
