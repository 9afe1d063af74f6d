import { buildGuide, guideTabOf } from './guide';

describe('the agent guide', () => {
  const guide = buildGuide('https://api.velbrook.example', 'https://docs.velbrook.example/agents');

  it('names the endpoint as the backend origin followed by /mcp in every snippet and the manifest', () => {
    expect(guide.endpoint).toBe('https://api.velbrook.example/mcp');
    expect(JSON.parse(guide.snippets.google)).toEqual({
      name: 'Velbrook Intelligence',
      endpoint: 'https://api.velbrook.example/mcp',
      auth_header: 'Authorization: Bearer <YOUR_API_KEY>',
    });
    expect(JSON.parse(guide.snippets.anthropic).mcpServers.velbrook_intelligence).toMatchObject({
      url: 'https://api.velbrook.example/mcp',
      transport: 'sse',
      headers: { Authorization: 'Bearer YOUR_VELBROOK_API_KEY' },
    });
    expect(JSON.parse(guide.snippets.perplexity)).toEqual({
      tool_type: 'mcp_sse',
      url: 'https://api.velbrook.example/mcp',
    });
    expect(JSON.parse(guide.manifest).mcp_endpoint).toBe('https://api.velbrook.example/mcp');
  });

  it('indents the snippets by two spaces and keeps the members in order', () => {
    expect(guide.snippets.perplexity).toBe(
      '{\n  "tool_type": "mcp_sse",\n  "url": "https://api.velbrook.example/mcp"\n}',
    );
    expect(Object.keys(JSON.parse(guide.snippets.anthropic).mcpServers.velbrook_intelligence)).toEqual([
      'url',
      'transport',
      'headers',
      'description',
    ]);
  });

  it('serialises the manifest compactly with its members in order', () => {
    expect(guide.manifest).not.toContain('\n');
    const manifest = JSON.parse(guide.manifest);
    expect(Object.keys(manifest)).toEqual([
      'title',
      'mcp_endpoint',
      'protocol',
      'supported_platforms',
      'available_tools',
      'documentation',
    ]);
    expect(manifest).toMatchObject({
      protocol: 'MCP_SSE_v1',
      documentation: 'https://docs.velbrook.example/agents',
    });
  });

  it.each([
    ['google', 'google'],
    ['perplexity', 'perplexity'],
    ['openai', 'google'],
    ['', 'google'],
  ])('tab %j shows %j', (id, shown) => {
    expect(guideTabOf(id).id).toBe(shown);
  });
});
