import { useState } from 'react';
import { IconSet } from '../../../components/icons';
import {
  AGENT_GUIDE,
  FIRST_SELECTED_TAB,
  MANIFEST_ELEMENT_ID,
  MCP_GUIDE_TABS,
  guideTabOf,
  type GuideTabId,
} from '../guide';
import { useCopyFeedback } from '../useCopyFeedback';
import { SettingsCard, Tiles, sectionTitleClass, type Tile } from './SettingsParts';

const TILES: readonly Tile[] = [
  {
    title: 'Model Context Protocol (MCP)',
    text: 'Exposes structured legal silos (`docket`, `medical`, `dravolt`, `coverage`) directly to client AI agents.',
    Icon: IconSet.Network,
  },
  {
    title: 'Zero-Retention Security',
    text: 'All agent connections run over TLS 1.3 with Bearer token authentication and zero client data retention.',
    Icon: IconSet.Lock,
  },
  {
    title: 'Full Navigability',
    text: 'Machine-readable JSON schema enables automated agent setup, tool discovery, and case context retrieval.',
    Icon: IconSet.Compass,
  },
];

function CopyLabel({ state }: { state: ReturnType<typeof useCopyFeedback>['state'] }) {
  if (state === 'copied')
    return (
      <>
        <IconSet.Check aria-hidden="true" className="h-3.5 w-3.5" />
        Copied to Clipboard
      </>
    );
  if (state === 'failed')
    return (
      <>
        <IconSet.CircleAlert aria-hidden="true" className="h-3.5 w-3.5" />
        Copy failed — select the text instead
      </>
    );
  return (
    <>
      <IconSet.Copy aria-hidden="true" className="h-3.5 w-3.5" />
      Copy Config
    </>
  );
}

/** How to connect an outside agent, with a snippet per agent and the manifest agents read. */
export function McpGuide() {
  const [tabId, setTabId] = useState<GuideTabId>(FIRST_SELECTED_TAB);
  const copy = useCopyFeedback();
  const tab = guideTabOf(tabId);
  const snippet = AGENT_GUIDE.snippets[tab.id];
  return (
    <SettingsCard label="Agent Instructions & MCP Integration Guide">
      <h2 className={sectionTitleClass}>
        <IconSet.Cpu aria-hidden="true" className="h-5 w-5 text-accent" />
        Agent Instructions &amp; MCP Integration Guide
        <span className="rounded-full bg-accent-soft px-2 py-0.5 text-caption font-semibold tracking-normal text-accent">
          Machine Readable
        </span>
      </h2>
      <p className="mt-1 text-ui text-ink-700">
        Configure external AI agents (Google Gemini, Perplexity, Anthropic Claude) to connect to Velbrook
        Intelligence.
      </p>
      <Tiles tiles={TILES} className="mt-4" />
      <div className="mt-4 flex flex-wrap items-center justify-between gap-2">
        <div role="group" aria-label="Agent" className="flex flex-wrap gap-1">
          {MCP_GUIDE_TABS.map((t) => (
            <button
              key={t.id}
              type="button"
              aria-pressed={t.id === tab.id}
              onClick={() => setTabId(t.id)}
              className="rounded-md px-2.5 py-1 text-meta font-medium text-ink-700 hover:bg-bg-hover focus-visible:outline-2 focus-visible:outline-accent aria-pressed:bg-ink-900 aria-pressed:text-ink-fill-foreground"
            >
              <span aria-hidden="true">{t.icon}</span> {t.name}
            </button>
          ))}
        </div>
        <button
          type="button"
          onClick={() => copy.copy(snippet)}
          className="inline-flex items-center gap-1.5 rounded-md border border-kes-border px-3 py-1.5 text-meta font-medium text-ink-900 hover:bg-bg-hover focus-visible:outline-2 focus-visible:outline-accent"
        >
          <CopyLabel state={copy.state} />
        </button>
      </div>
      <p className="mt-3 text-ui text-ink-700">{tab.instruction}</p>
      <pre
        // Long lines scroll sideways, so the keyboard must reach it.
        tabIndex={0}
        aria-label={`${tab.name} configuration`}
        className="mt-2 overflow-x-auto rounded-lg bg-[#111827] p-3 font-mono text-small text-[#e5e7eb]"
      >
        {snippet}
      </pre>
      <script type="application/json" id={MANIFEST_ELEMENT_ID}>
        {AGENT_GUIDE.manifest}
      </script>
    </SettingsCard>
  );
}
