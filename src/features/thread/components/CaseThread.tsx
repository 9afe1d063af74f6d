import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent } from 'react';
import { IconSet } from '../../../components/icons';
import { apiErrorStatus, failureText } from '../../../lib/api';
import { toPositiveId } from '../../../lib/ids';
import { sendShortcutHint } from '../../../lib/shortcutHint';
import { useAccessRole } from '../../auth';
import { isThreadMessage, type CaseThreadEntry } from '../model';
import {
  clearDraftIfSent,
  draftOf,
  pendingSendOf,
  setDraft,
  setPendingSend,
  settlePendingSend,
  useThreadDraft,
} from '../drafts';
import { useCaseThreadActions, useCaseThreadFeed, useThreadSending } from '../feed';
import {
  ACCESS_DENIED_TEXT,
  LOAD_FAILED_TEXT,
  SEND_FAILED_TEXT,
  newClientKey,
  sameReferences,
  validateDocumentReferences,
} from '../model';
import { ThreadEntryView } from './ThreadEntryView';

export interface CaseThreadProps {
  caseId: number | string | null | undefined;
  /** The documents a message sent from here cites. */
  documentIds?: unknown;
  onUnreadCleared?: (caseId: number | string) => void;
  onAccessDenied?: () => void;
}

interface Shown {
  entries: CaseThreadEntry[];
  error: string | null;
  unprovisioned: boolean;
  /** The entries came from an answer bound to this case; only such a feed is marked read. */
  verified: boolean;
}

const EMPTY_TEXT =
  "The case's conversation and activity live here. Messages email the other participants; replies land back in the thread.";

const NO_ENTRIES: CaseThreadEntry[] = [];

/** The feed as this view shows it: the shared query's answer, or its failure over what it had. */
function shownFeed(feed: ReturnType<typeof useCaseThreadFeed>): Shown | null {
  const { data, error } = feed;
  const base = { entries: NO_ENTRIES, error: null, unprovisioned: false, verified: false };
  if (data === undefined) return error ? { ...base, error: failureText(error, LOAD_FAILED_TEXT) } : null;
  switch (data.state) {
    case 'foreign':
      return { ...base, error: LOAD_FAILED_TEXT };
    case 'unprovisioned':
      return { ...base, unprovisioned: true };
    case 'denied':
      return { ...base, error: ACCESS_DENIED_TEXT };
    case 'entries':
      // A failed reload keeps the entries, but they are no longer verified.
      return error
        ? { ...base, entries: data.entries, error: failureText(error, LOAD_FAILED_TEXT) }
        : { ...base, entries: data.entries, verified: true };
  }
}

/** The case team's conversation mixed with the case's activity; writers may post to it. */
export function CaseThread({ caseId, documentIds = null, onUnreadCleared, onAccessDenied }: CaseThreadProps) {
  const { readOnly } = useAccessRole();
  const caseKey = String(caseId ?? '');
  const feed = useCaseThreadFeed(caseId);
  const actions = useCaseThreadActions();
  const draft = useThreadDraft(caseKey);
  const isSending = useThreadSending(caseId);
  // A send's own error, shown until the feed answers again.
  const [lineError, setLineError] = useState<{ caseKey: string; stamp: string; text: string | null } | null>(
    null,
  );
  const stamp = `${feed.dataUpdatedAt}:${feed.errorUpdatedAt}`;

  // What the view shows now, for sends and markings that settle later. The pins are kept per case,
  // since a send of one case may settle while the view shows another.
  const latest = useRef({
    caseKey,
    stamp,
    pins: new Map<string, unknown>(),
    onUnreadCleared,
    onAccessDenied,
  });
  // The case this view marked read; it is not marked again until the view shows another.
  const markedCase = useRef<string | null>(null);
  const list = useRef<HTMLOListElement>(null);
  useLayoutEffect(() => {
    latest.current.caseKey = caseKey;
    latest.current.stamp = stamp;
    latest.current.pins.set(caseKey, documentIds);
    latest.current.onUnreadCleared = onUnreadCleared;
    latest.current.onAccessDenied = onAccessDenied;
  });

  const loaded = shownFeed(feed);
  const own = lineError && lineError.caseKey === caseKey && lineError.stamp === stamp ? lineError : null;
  const shown = loaded && own ? { ...loaded, error: own.text } : loaded;

  useEffect(() => {
    markedCase.current = null;
  }, [caseKey]);

  useEffect(() => {
    if (feed.data?.state === 'denied') latest.current.onAccessDenied?.();
  }, [feed.data]);

  const entries = shown?.entries;
  useEffect(() => {
    const element = list.current;
    if (element) element.scrollTop = element.scrollHeight;
  }, [entries]);

  const verified = shown?.verified === true;
  useEffect(() => {
    if (readOnly || !verified || !entries || caseId === null || caseId === undefined) return;
    if (!entries.some((e) => isThreadMessage(e) && e.unread === true)) return;
    if (markedCase.current === caseKey) return;
    const key = caseKey;
    markedCase.current = key;
    actions.markRead(caseId).then(
      () => {
        // Only while this case is still the one the view marked.
        if (markedCase.current === key) latest.current.onUnreadCleared?.(caseId);
      },
      () => {
        // Ignored; a later answer for this case may try again.
        if (markedCase.current === key) markedCase.current = null;
      },
    );
  }, [entries, verified, readOnly, caseKey, caseId, actions]);

  const send = async () => {
    const id = caseId;
    const key = caseKey;
    const body = draftOf(key).trim();
    if (toPositiveId(id) === null || !body || actions.isSending(id)) return;
    const setError = (text: string | null) =>
      setLineError({ caseKey: key, stamp: latest.current.stamp, text });
    const check = validateDocumentReferences(documentIds);
    if (check.error !== undefined) {
      setError(check.error);
      return;
    }
    const references = check.references;
    const earlier = pendingSendOf(key);
    const clientKey =
      earlier && earlier.body === body && sameReferences(earlier.references, references)
        ? earlier.key
        : newClientKey();
    setPendingSend(key, { key: clientKey, body, references });
    setError(null);
    try {
      await actions.send({ caseId: id!, message: { body, clientKey, documentReferences: references } });
      const now = validateDocumentReferences(latest.current.pins.get(key));
      // Text typed or documents pinned while the message was on its way stay.
      if (now.references !== undefined && sameReferences(now.references, references))
        clearDraftIfSent(key, body);
      settlePendingSend(key, clientKey);
    } catch (error) {
      const status = apiErrorStatus(error);
      // A send that fails after the view moved to another case leaves that case alone.
      if (latest.current.caseKey === key) {
        if (status === 403 || status === 404) actions.deny(id);
        else setError(failureText(error, SEND_FAILED_TEXT));
      }
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      void send();
    }
  };

  const refreshing = feed.isFetching && !feed.isPending;

  return (
    <section aria-label="Activity Thread" className="flex flex-col gap-3">
      <header className="flex items-center justify-between">
        <h2 className="text-ui font-semibold text-kes-ink">Activity Thread</h2>
        <button
          type="button"
          aria-label="Refresh thread"
          title="Refresh"
          onClick={() => void feed.refetch()}
          className="rounded-md p-1 text-kes-muted hover:bg-bg-hover"
        >
          <IconSet.RefreshCw
            aria-hidden="true"
            className={`h-3.5 w-3.5 ${refreshing ? 'animate-spin' : ''}`}
          />
        </button>
      </header>
      {shown === null ? (
        <p role="status" className="text-small text-kes-muted">
          Loading thread…
        </p>
      ) : shown.unprovisioned ? (
        <p className="text-small text-kes-muted">Messaging is not provisioned in this environment yet.</p>
      ) : (
        <>
          {shown.entries.length === 0 ? (
            <p className="text-small text-kes-muted">{EMPTY_TEXT}</p>
          ) : (
            <ol
              ref={list}
              // It scrolls, so the keyboard must be able to reach it.
              tabIndex={0}
              aria-label="Thread entries"
              className="flex max-h-96 flex-col gap-1.5 overflow-y-auto"
            >
              {shown.entries.map((entry, i) => (
                <ThreadEntryView key={`${String((entry as { id?: unknown }).id ?? '')}-${i}`} entry={entry} />
              ))}
            </ol>
          )}
          {!readOnly && (
            <div className="flex flex-col gap-1.5">
              <textarea
                aria-label="Message the case team"
                dir="auto"
                placeholder="Message the case team… (@name mentions someone)"
                value={draft}
                onChange={(event) => setDraft(caseKey, event.target.value)}
                onKeyDown={onKeyDown}
                rows={3}
                className="w-full resize-y rounded-md border border-hairline-input bg-kes-surface px-2.5 py-2 text-ui text-kes-ink"
              />
              {shown.error && (
                <p role="alert" className="text-small text-denied">
                  {shown.error}
                </p>
              )}
              <div className="flex items-center justify-between gap-2">
                <span className="text-caption text-kes-muted">
                  Participants are notified by email · {sendShortcutHint()} to send
                </span>
                <button
                  type="button"
                  onClick={() => void send()}
                  disabled={isSending || !draft.trim()}
                  className="rounded-md bg-ink-900 px-3 py-1.5 text-small font-medium text-ink-fill-foreground disabled:opacity-50"
                >
                  {isSending ? 'Sending…' : 'Send'}
                </button>
              </div>
            </div>
          )}
        </>
      )}
    </section>
  );
}
