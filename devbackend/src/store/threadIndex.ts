// The case threads indexed per case, each kept in time order, so reading the newest page of a
// thread, and posting to it, costs the same however long the thread or the others grow.
import type { State } from './state.js';
import type { ThreadEntryRow } from './types.js';

const before = (a: ThreadEntryRow, b: ThreadEntryRow) => a.at < b.at || (a.at === b.at && a.id < b.id);

export class ThreadIndex {
  private readonly byCase = new Map<number, ThreadEntryRow[]>();
  private readonly byId = new Map<number, ThreadEntryRow>();
  private readonly byClientKey = new Map<string, ThreadEntryRow>();
  private readonly messages = new Map<number, number>();
  private lastId = 0;

  constructor(entries: readonly ThreadEntryRow[]) {
    for (const entry of entries) this.index(entry).push(entry);
    for (const thread of this.byCase.values())
      thread.sort((a, b) => (before(a, b) ? -1 : before(b, a) ? 1 : 0));
  }

  private index(entry: ThreadEntryRow): ThreadEntryRow[] {
    this.byId.set(entry.id, entry);
    this.lastId = Math.max(this.lastId, entry.id);
    if (entry.kind === 'message') {
      this.messages.set(entry.case_id, (this.messages.get(entry.case_id) ?? 0) + 1);
      if (entry.client_key && entry.author_user_id)
        this.byClientKey.set(clientKey(entry.case_id, entry.author_user_id, entry.client_key), entry);
    }
    let thread = this.byCase.get(entry.case_id);
    if (!thread) this.byCase.set(entry.case_id, (thread = []));
    return thread;
  }

  /** Files the entry in its place; a new one usually comes last, so that is looked at first. */
  add(entry: ThreadEntryRow): void {
    const thread = this.index(entry);
    let low = 0;
    let high = thread.length;
    if (high === 0 || !before(entry, thread[high - 1]!)) low = high;
    while (low < high) {
      const mid = (low + high) >>> 1;
      if (before(entry, thread[mid]!)) high = mid;
      else low = mid + 1;
    }
    thread.splice(low, 0, entry);
  }

  nextId(): number {
    return this.lastId + 1;
  }

  /** The case's newest entries, oldest first. */
  newest(caseId: number, limit: number): ThreadEntryRow[] {
    return (this.byCase.get(caseId) ?? []).slice(-limit);
  }

  message(caseId: number, id: unknown): ThreadEntryRow | undefined {
    const entry = typeof id === 'number' ? this.byId.get(id) : undefined;
    return entry?.case_id === caseId && entry.kind === 'message' ? entry : undefined;
  }

  /** The message the user already sent to the case with this key, if any. */
  withClientKey(caseId: number, userId: string, key: string): ThreadEntryRow | undefined {
    return this.byClientKey.get(clientKey(caseId, userId, key));
  }

  messageCount(caseId: number): number {
    return this.messages.get(caseId) ?? 0;
  }
}

const clientKey = (caseId: number, userId: string, key: string) => JSON.stringify([caseId, userId, key]);

/** Adds an entry to the thread of its case. */
export function addThreadEntry(state: State, entry: ThreadEntryRow): void {
  state.thread.push(entry);
  state.threadIndex.add(entry);
}
