// The case page's operations, bound to the case they were made for: once the page shows
// another case, an operation of the earlier one does nothing.
import { startTransition, useEffect, useLayoutEffect, useMemo, useReducer, useRef } from 'react';
import { useSearchParams } from 'react-router';
import type { EvidenceCitation } from '../documents';
import { SIDECAR_MODES } from '../../lib/caseSidecar';
import {
  readCaseAddress,
  withDefense,
  withDocsState,
  withoutPin,
  withoutSidecar,
  withSidecar,
  withTab,
  type CaseAddress,
  type DocsState,
} from './addressState';
import { casePageReducer, initialCasePageState, type CasePageState } from './pageState';

export interface CasePageOperations {
  openCaseDocument: (documentId: unknown, evidenceCitation?: EvidenceCitation | null) => void;
  /** The Documents tab with the document open beside its list. */
  showInDocuments: (documentId: unknown, evidenceCitation?: EvidenceCitation | null) => void;
  closeCaseDocument: () => void;
  openSidecar: (mode: unknown, documentIds?: readonly unknown[] | null, docsState?: DocsState | null) => void;
  closeSidecar: () => void;
  setTab: (tab: unknown) => void;
  openDefense: () => void;
  unpinDocument: (id: unknown) => void;
  setDocsState: (state: DocsState) => void;
  /** Seeds the assistant and opens it, with the documents pinned and the documents view kept when given. */
  askKestrin: (
    question: string,
    documentIds?: readonly unknown[] | null,
    docsState?: DocsState | null,
  ) => void;
  consumeSeed: () => void;
  toggleExpanded: () => void;
}

interface FocusMemory {
  element: Element | null;
  token: string | null;
}

/** Where the sidecar stands: docked beside the canvas, expanded over it, or over the workspace. */
export interface SidecarPlacement {
  open: boolean;
  expanded: boolean;
  docked: boolean;
  /** Expanded or on a narrow window: the sidecar is then a dialog. */
  modal: boolean;
}

export function sidecarPlacement(open: boolean, wide: boolean, expandedFlag: boolean): SidecarPlacement {
  const expanded = open && expandedFlag;
  return { open, expanded, docked: open && wide && !expanded, modal: open && (expanded || !wide) };
}

export interface CasePage {
  address: CaseAddress;
  state: CasePageState;
  placement: SidecarPlacement;
  operations: CasePageOperations;
}

function restoreFocus(memory: FocusMemory): void {
  if (memory.element instanceof HTMLElement && memory.element.isConnected) {
    memory.element.focus();
    return;
  }
  if (memory.token === null) return;
  const fallback = Array.from(document.querySelectorAll<HTMLElement>('[data-sidecar-focus-return]')).find(
    (el) => el.dataset.sidecarFocusReturn === memory.token,
  );
  fallback?.focus();
}

export function useCasePage(caseId: string, readOnly: boolean, wide: boolean): CasePage {
  const [params, setParams] = useSearchParams();
  const address = useMemo(() => readCaseAddress(params), [params]);
  const [held, dispatch] = useReducer(casePageReducer, caseId, initialCasePageState);
  // Until the reducer has entered the new case, the page reads a fresh state for it.
  const state = held.caseId === caseId ? held : initialCasePageState(caseId);
  const placement = sidecarPlacement(address.sidecar !== null, wide, state.expanded);
  const { modal } = placement;

  const shownCase = useRef(caseId);
  const shownTab = useRef(address.tab);
  const sidecarOpen = useRef(address.sidecar !== null);
  const focusMemory = useRef<FocusMemory>({ element: null, token: null });
  useLayoutEffect(() => {
    shownCase.current = caseId;
    shownTab.current = address.tab;
    sidecarOpen.current = address.sidecar !== null;
  });

  useEffect(() => {
    dispatch({ type: 'enter', caseId });
    focusMemory.current = { element: null, token: null };
  }, [caseId]);

  // A modal sidecar that closes hands focus back to what opened it.
  const wasOpen = useRef({ open: address.sidecar !== null, modal });
  useEffect(() => {
    const open = address.sidecar !== null;
    const before = wasOpen.current;
    wasOpen.current = { open, modal };
    if (!before.open || open) return;
    dispatch({ type: 'setExpanded', caseId, expanded: false });
    if (before.modal) restoreFocus(focusMemory.current);
    focusMemory.current = { element: null, token: null };
  }, [address.sidecar, modal, caseId]);

  const operations = useMemo<CasePageOperations>(() => {
    const live = () => shownCase.current === caseId;
    const push = (write: (p: URLSearchParams) => URLSearchParams, replace = false) => {
      if (live()) setParams((p) => write(p), { replace });
    };
    const openSidecar: CasePageOperations['openSidecar'] = (mode, documentIds = null, docsState = null) => {
      if (!live()) return;
      if (!sidecarOpen.current) {
        const focused = document.activeElement;
        if (focused && focused !== document.body) {
          const token = focused instanceof HTMLElement ? (focused.dataset.sidecarFocusReturn ?? null) : null;
          focusMemory.current = { element: focused, token };
        }
      }
      push((p) => withSidecar(p, mode, documentIds, docsState));
    };
    const openCaseDocument: CasePageOperations['openCaseDocument'] = (documentId, citation = null) =>
      dispatch({ type: 'openDocument', caseId, documentId, citation });
    return {
      openCaseDocument,
      // The address moves in a transition; the document opens in the same one, so the tab and its
      // viewer are drawn once, not the old tab with the document open first. On the tab already,
      // the address stays as it is (no second history entry) and the document opens at once.
      showInDocuments: (documentId, citation = null) => {
        if (shownTab.current === 'Documents') {
          openCaseDocument(documentId, citation);
          return;
        }
        startTransition(() => {
          push((p) => withTab(p, 'Documents'));
          openCaseDocument(documentId, citation);
        });
      },
      closeCaseDocument: () => dispatch({ type: 'closeDocument', caseId }),
      openSidecar,
      // Un-expanding waits for the close itself, so the close still knows the sidecar was modal.
      closeSidecar: () => push(withoutSidecar),
      setTab: (tab) => push((p) => withTab(p, tab)),
      openDefense: () => push(withDefense),
      unpinDocument: (id) => push((p) => withoutPin(p, id)),
      setDocsState: (docsState) => push((p) => withDocsState(p, docsState), true),
      askKestrin: (question, documentIds = null, docsState = null) => {
        if (readOnly || !live()) return;
        dispatch({ type: 'seed', caseId, question });
        openSidecar(SIDECAR_MODES.ASK, documentIds, docsState);
      },
      consumeSeed: () => dispatch({ type: 'seed', caseId, question: null }),
      toggleExpanded: () => dispatch({ type: 'toggleExpanded', caseId }),
    };
  }, [caseId, readOnly, setParams]);

  return { address, state, placement, operations };
}
