// The agent integration guide: the endpoint, a configuration snippet per agent and the
// manifest for agents that read the page, all built from build settings once.
import { API_BASE } from '../../lib/api';
import { MCP_DOCS_URL } from '../../lib/config';

export type GuideTabId = 'google' | 'anthropic' | 'perplexity';

export interface GuideTab {
  id: GuideTabId;
  name: string;
  icon: string;
  instruction: string;
}

export const MCP_GUIDE_TABS: readonly GuideTab[] = Object.freeze([
  {
    id: 'google',
    name: 'Google Gemini',
    icon: '🔮',
    instruction:
      'Add Velbrook MCP SSE server endpoint to your Gemini Developer API settings or Vertex AI Agent Builder tools.',
  },
  {
    id: 'anthropic',
    name: 'Anthropic Claude',
    icon: '🤖',
    instruction: 'Copy the JSON snippet into your claude_desktop_config.json file under mcpServers.',
  },
  {
    id: 'perplexity',
    name: 'Perplexity AI',
    icon: '⚡',
    instruction:
      'Point Perplexity API Agent tools to the Velbrook SSE MCP endpoint URL with your Bearer API token.',
  },
]);

export const FIRST_SELECTED_TAB: GuideTabId = 'anthropic';

/** The tab of the id; an id not in the list falls back to the first tab. */
export function guideTabOf(id: string): GuideTab {
  return MCP_GUIDE_TABS.find((tab) => tab.id === id) ?? MCP_GUIDE_TABS[0]!;
}

export interface AgentGuide {
  endpoint: string;
  snippets: Record<GuideTabId, string>;
  /** The manifest serialised compactly, members in their fixed order. */
  manifest: string;
}

const pretty = (value: unknown) => JSON.stringify(value, null, 2);

export function buildGuide(apiBase: string, docsUrl: string): AgentGuide {
  const endpoint = `${apiBase}/mcp`;
  return {
    endpoint,
    snippets: {
      google: pretty({
        name: 'Velbrook Intelligence',
        endpoint,
        auth_header: 'Authorization: Bearer <YOUR_API_KEY>',
      }),
      anthropic: pretty({
        mcpServers: {
          velbrook_intelligence: {
            url: endpoint,
            transport: 'sse',
            headers: { Authorization: 'Bearer YOUR_VELBROOK_API_KEY' },
            description:
              'Velbrook Intelligence MCP Server for legal case telemetry, multi-silo query, and document intake.',
          },
        },
      }),
      perplexity: pretty({ tool_type: 'mcp_sse', url: endpoint }),
    },
    manifest: JSON.stringify({
      title: 'Velbrook Intelligence Agent Setup Spec',
      mcp_endpoint: endpoint,
      protocol: 'MCP_SSE_v1',
      supported_platforms: ['Google Gemini', 'Anthropic Claude', 'Perplexity AI', 'OpenAI ChatGPT'],
      available_tools: [
        'query_silos',
        'fetch_case_timeline',
        'submit_document_intake',
        'inspect_dravolt_fraudemic',
      ],
      documentation: docsUrl,
    }),
  };
}

export const AGENT_GUIDE: AgentGuide = buildGuide(API_BASE, MCP_DOCS_URL);

export const MANIFEST_ELEMENT_ID = 'velbrook-agent-instructions-manifest';

/** How long the copy button tells how the copy went. */
export const COPY_FEEDBACK_MS = 2000;
