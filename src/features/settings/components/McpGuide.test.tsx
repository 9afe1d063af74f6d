import { act, fireEvent, render, screen } from '@testing-library/react';
import { deferred } from '../../../test/deferred';
import { COPY_FEEDBACK_MS, MANIFEST_ELEMENT_ID } from '../guide';
import { McpGuide } from './McpGuide';

const writeText = vi.fn();
beforeEach(() => {
  writeText.mockReset();
  Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
});
afterEach(() => vi.useRealTimers());

const copyButton = () => screen.getByRole('button', { name: /Copy Config|Copied to Clipboard|Copy failed/ });
const tab = (name: string) => screen.getByRole('button', { name: new RegExp(name) });

describe('McpGuide', () => {
  it('opens on the Claude snippet and shows the chosen agent’s own', () => {
    render(<McpGuide />);
    expect(tab('Anthropic Claude')).toHaveAttribute('aria-pressed', 'true');
    expect(screen.getByLabelText('Anthropic Claude configuration').textContent).toContain('"mcpServers"');
    fireEvent.click(tab('Perplexity AI'));
    expect(screen.getByLabelText('Perplexity AI configuration').textContent).toContain(
      '"tool_type": "mcp_sse"',
    );
    expect(screen.getByText(/Point Perplexity API Agent tools/)).toBeInTheDocument();
  });

  it('says "Copied to Clipboard" only once the write succeeded, for 2 s across a tab change', async () => {
    vi.useFakeTimers();
    const write = deferred<void>();
    writeText.mockReturnValue(write.promise);
    render(<McpGuide />);
    fireEvent.click(copyButton());
    expect(writeText).toHaveBeenCalledWith(expect.stringContaining('velbrook_intelligence'));
    expect(copyButton()).toHaveTextContent('Copy Config');
    await act(async () => write.resolve());
    expect(copyButton()).toHaveTextContent('Copied to Clipboard');
    fireEvent.click(tab('Google Gemini'));
    act(() => vi.advanceTimersByTime(COPY_FEEDBACK_MS - 1));
    expect(copyButton()).toHaveTextContent('Copied to Clipboard');
    act(() => vi.advanceTimersByTime(1));
    expect(copyButton()).toHaveTextContent('Copy Config');
  });

  it('says the copy failed when the clipboard refuses', async () => {
    writeText.mockRejectedValue(new DOMException('denied', 'NotAllowedError'));
    render(<McpGuide />);
    fireEvent.click(copyButton());
    expect(await screen.findByText(/Copy failed/)).toBeInTheDocument();
    expect(screen.queryByText('Copied to Clipboard')).toBeNull();
  });

  it('carries the manifest as JSON text in the document while mounted', () => {
    const { unmount } = render(<McpGuide />);
    const element = document.getElementById(MANIFEST_ELEMENT_ID)!;
    expect(element.getAttribute('type')).toBe('application/json');
    expect(JSON.parse(element.textContent!)).toMatchObject({ protocol: 'MCP_SSE_v1' });
    unmount();
    expect(document.getElementById(MANIFEST_ELEMENT_ID)).toBeNull();
  });
});
