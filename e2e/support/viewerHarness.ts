// Until a product surface hands the document viewer a citation (the assistant's answers, the
// documents tab) or follows an upload with its live trace (the pipeline page), tests mount the
// client's own components through this harness: the viewer, the classification summary and the
// trace card built by Vite from the client's sources (with the test backend's address) into one
// script, which a page of the served client (or the desktop window) imports. The PDF worker it
// starts is the built client's own asset, loaded from the page's origin.
import type { Server } from 'node:http';
import type { Page } from 'playwright-core';
import type { EvidenceCitation } from '../../src/features/documents/evidence';
import { harnessCode, loadHarness, serveHarness, src } from './harnessBuild';

const ENTRY = `
import { createElement } from 'react';
import { createRoot } from 'react-dom/client';
import { BrowserRouter } from 'react-router';
import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { ClassificationSummary, DocumentViewer } from ${src('features/documents/components.ts')};
import { DocumentTraceCard } from ${src('features/pipeline/components.ts')};
import { ToastHost } from ${src('components/toast.tsx')};
import { installFetchAuth } from ${src('lib/fetchAuth.ts')};
let root = null;
let host = null;
const queryClient = new QueryClient();
export const closed = [];
export const accessStates = [];
function mount(frame) {
  installFetchAuth();
  if (!root) {
    host = document.body.appendChild(document.createElement('div'));
    root = createRoot(host);
  }
  host.style.width = frame ? frame.width + 'px' : '';
  host.style.height = frame ? frame.height + 'px' : '';
  return root;
}
export function showTraceCard(props) {
  mount().render(
    createElement(QueryClientProvider, { client: queryClient },
      createElement(BrowserRouter, null, createElement(DocumentTraceCard, props)),
    ),
  );
}
export function showViewer({ summary, frame, ...props }) {
  const root = mount(frame);
  const footerSlot = summary ? createElement(ClassificationSummary, summary) : undefined;
  root.render(
    createElement(QueryClientProvider, { client: queryClient },
      createElement(DocumentViewer, {
        ...props,
        open: true,
        footerSlot,
        onClose: () => closed.push(Date.now()),
        onAccessStateChange: (state) => accessStates.push(state),
      }),
      createElement(ToastHost),
    ),
  );
}
`;

export function viewerHarnessCode(): Promise<string> {
  return harnessCode('viewer-harness', ENTRY);
}

export interface ViewerHarnessProps {
  documentId: number;
  evidenceCitation?: EvidenceCitation | null;
  mode?: 'modal' | 'panel';
  /** The size of the element a panel fills, in pixels. */
  frame?: { width: number; height: number };
  summary?: {
    documentId: number;
    currentType: string;
    confidence?: number | null;
    method?: string | null;
    alternatives?: { document_type: string; confidence: number }[];
  };
}

/** The harness as the page sees it (`window.viewerHarness`). */
export interface ViewerHarness {
  showViewer(props: ViewerHarnessProps): void;
  showTraceCard(props: { documentId: number; pollMs?: number }): void;
  closed: number[];
  accessStates: string[];
}

declare global {
  interface Window {
    viewerHarness: ViewerHarness;
  }
}

/** Loads the harness into a page of the served client as `window.viewerHarness`. */
export async function loadViewerHarness(page: Page): Promise<void> {
  await loadHarness(page, await viewerHarnessCode(), 'viewer-harness', 'viewerHarness');
}

/** Serves the harness on loopback for a page of another origin (the desktop window) to import. */
export async function serveViewerHarness(): Promise<{ url: string; server: Server }> {
  return serveHarness(await viewerHarnessCode(), 'viewer-harness');
}
