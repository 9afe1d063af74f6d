// What the user is writing in each case's thread, and the key of the send that has not gone
// through yet, outside any view: a session that ends, or a case page drawn anew, loses neither,
// and a send repeated after signing in again is recognised by the backend. Memory only; a change
// of user empties it.
import { create } from 'zustand';
import { onForgetUser } from '../../lib/forgetUser';

export interface PendingSend {
  key: string;
  body: string;
  references: number[];
}

interface ThreadDrafts {
  texts: Record<string, string>;
  pending: Record<string, PendingSend>;
}

const useThreadDrafts = create<ThreadDrafts>()(() => ({ texts: {}, pending: {} }));

export function useThreadDraft(caseKey: string): string {
  return useThreadDrafts((state) => state.texts[caseKey] ?? '');
}

export function draftOf(caseKey: string): string {
  return useThreadDrafts.getState().texts[caseKey] ?? '';
}

export function setDraft(caseKey: string, text: string): void {
  useThreadDrafts.setState(({ texts }) => ({ texts: { ...texts, [caseKey]: text } }));
}

/** Clears the text only while it is still what was sent, so words typed meanwhile stay. */
export function clearDraftIfSent(caseKey: string, body: string): void {
  if (draftOf(caseKey).trim() === body) setDraft(caseKey, '');
}

export function pendingSendOf(caseKey: string): PendingSend | undefined {
  return useThreadDrafts.getState().pending[caseKey];
}

export function setPendingSend(caseKey: string, send: PendingSend): void {
  useThreadDrafts.setState(({ pending }) => ({ pending: { ...pending, [caseKey]: send } }));
}

/** The send went through: its key is not needed again, unless a newer send took its place. */
export function settlePendingSend(caseKey: string, key: string): void {
  if (pendingSendOf(caseKey)?.key !== key) return;
  useThreadDrafts.setState(({ pending }) => {
    const rest = { ...pending };
    delete rest[caseKey];
    return { pending: rest };
  });
}

onForgetUser(() => useThreadDrafts.setState({ texts: {}, pending: {} }));
