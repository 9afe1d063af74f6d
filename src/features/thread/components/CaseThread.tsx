import { useEffect, useLayoutEffect, useRef, useState, type KeyboardEvent } from 'react';
import { IconSet } from '../../../components/icons';
import { apiErrorStatus, failureText } from '../../../lib/api';
import { toPositiveId } from '../../../lib/ids';
import { sendShortcutHint } from '../../../lib/shortcutHint';
import { useAccessRole } from '../../auth';
import { isThreadMessage, type CaseThreadEntry } from '../model';
import { useCaseThreadActions, useCaseThreadFeed } from '../feed';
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

interface PendingSend {
  key: string;
  body: string;
  references: number[];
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
  const [drafts, setDrafts] = useState<Record<string, string>>({});
  const [sending, setSending] = useState<Record<string, number>>({});
  const [refreshing, setRefreshing] = useState(false);
  // A send's own error, shown until the feed answers again.
  const [lineError, setLineError] = useState<{ caseKey: string; stamp: string; text: string | null } | null>(
    null,
  );

  const shownCase = useRef(caseId);
  const sendSeq = useRef(0);
  const markSeq = useRef(0);
  const markedCase = useRef<string | null>(null);
  const sendingNow = useRef(new Map<string, number>());
  const pending = useRef(new Map<string, PendingSend>());
  const latestDocuments = useRef(new Map<string, unknown>());
  const callbacks = useRef({ onUnreadCleared, onAccessDenied });
  const list = useRef<HTMLOListElement>(null);

  const stamp = `${feed.dataUpdatedAt}:${feed.errorUpdatedAt}`;
  const stampNow = useRef(stamp);
  useLayoutEffect(() => {
    shownCase.current = caseId;
    stampNow.current = stamp;
    latestDocuments.current.set(caseKey, documentIds);
    callbacks.current = { onUnreadCleared, onAccessDenied };
  });

  const loaded = shownFeed(feed);
  const own = lineError && lineError.caseKey === caseKey && lineError.stamp === stamp ? lineError : null;
  const shown = loaded && own ? { ...loaded, error: own.text } : loaded;

  useEffect(() => {
    markedCase.current = null;
  }, [caseKey]);

  useEffect(() => {
    if (feed.data?.state === 'denied') callbacks.current.onAccessDenied?.();
  }, [feed.data]);

  const entries = shown?.entries;
  useEffect(() => {
    const element = list.current;
    if (element) element.scrollTop = element.scrollHeight;
  }, [entries]);

  const verified = shown?.verified === true;
  useEffect(() => {
    if (readOnly || !verified || !entries) return;
    if (!entries.some((e) => isThreadMessage(e) && e.unread === true)) return;
    if (markedCase.current === caseKey) return;
    const key = caseKey;
    const id = shownCase.current!;
    markedCase.current = key;
    const seq = ++markSeq.current;
    actions.markRead(id).then(
      () => {
        if (seq === markSeq.current) callbacks.current.onUnreadCleared?.(id);
      },
      () => {
        // Ignored; a later answer for this case may try again.
        if (seq === markSeq.current && markedCase.current === key) markedCase.current = null;
      },
    );
  }, [entries, verified, readOnly, caseKey, actions]);

  const markSending = (key: string, seq: number | null) => {
    if (seq === null) sendingNow.current.delete(key);
    else sendingNow.current.set(key, seq);
    setSending(Object.fromEntries(sendingNow.current));
  };

  const send = async () => {
    const id = caseId;
    const key = caseKey;
    const body = (drafts[key] ?? '').trim();
    if (toPositiveId(id) === null || !body || sendingNow.current.has(key)) return;
    const setError = (text: string | null) => setLineError({ caseKey: key, stamp: stampNow.current, text });
    const check = validateDocumentReferences(documentIds);
    if (check.error !== undefined) {
      setError(check.error);
      return;
    }
    const references = check.references;
    const earlier = pending.current.get(key);
    const clientKey =
      earlier && earlier.body === body && sameReferences(earlier.references, references)
        ? earlier.key
        : newClientKey();
    const seq = ++sendSeq.current;
    markSending(key, seq);
    pending.current.set(key, { key: clientKey, body, references });
    setError(null);
    try {
      await actions.send({ caseId: id!, message: { body, clientKey, documentReferences: references } });
      const now = validateDocumentReferences(latestDocuments.current.get(key));
      const samePins = now.references !== undefined && sameReferences(now.references, references);
      // Text typed or documents pinned while the message was on its way stay.
      if (samePins) setDrafts((d) => ((d[key] ?? '').trim() === body ? { ...d, [key]: '' } : d));
      if (pending.current.get(key)?.key === clientKey) pending.current.delete(key);
    } catch (error) {
      const status = apiErrorStatus(error);
      // A send that fails after the view moved to another case leaves that case alone.
      if (String(shownCase.current ?? '') === key) {
        if (status === 403 || status === 404) actions.deny(id);
        else setError(failureText(error, SEND_FAILED_TEXT));
      }
    } finally {
      if (sendingNow.current.get(key) === seq) markSending(key, null);
    }
  };

  const refresh = async () => {
    setRefreshing(true);
    try {
      await feed.refetch();
    } finally {
      setRefreshing(false);
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      void send();
    }
  };

  const draft = drafts[caseKey] ?? '';
  const isSending = sending[caseKey] !== undefined;

  return (
    <section aria-label="Activity Thread" className="flex flex-col gap-3">
      <header className="flex items-center justify-between">
        <h2 className="text-ui font-semibold text-kes-ink">Activity Thread</h2>
        <button
          type="button"
          aria-label="Refresh thread"
          title="Refresh"
          onClick={() => void refresh()}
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
                onChange={(event) => {
                  const value = event.target.value;
                  setDrafts((d) => ({ ...d, [caseKey]: value }));
                }}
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
