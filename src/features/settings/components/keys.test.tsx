import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { deferred } from '../../../test/deferred';
import { issuePersonalKey, listPersonalKeys, revokePersonalKey, saveProviderKey } from '../api';
import { MODEL_PROVIDERS, SAVED_MS, type ProviderKeyState } from '../model';
import { PersonalAgentKeys } from './PersonalAgentKeys';
import { ProviderKeyRow } from './ProviderKeyRow';
import { QueryWrapper } from '../../../test/queryWrapper';

vi.mock('../api', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../api')>();
  const listPersonalKeys = vi.fn();
  return {
    ...actual,
    listPersonalKeys,
    issuePersonalKey: vi.fn(),
    revokePersonalKey: vi.fn(),
    saveProviderKey: vi.fn(),
    // The section's read goes to the stand-in too.
    settingsQueries: {
      ...actual.settingsQueries,
      personalKeys: (visit: number) => ({
        ...actual.settingsQueries.personalKeys(visit),
        queryFn: () => listPersonalKeys(),
      }),
    },
  };
});

const key = (id: number, name: string, is_active = true) => ({
  id,
  name,
  token_prefix: `vbk_${id}abc`,
  scopes: ['mcp:read', 'mcp:documents'],
  last_used_at: null,
  is_active,
});

const writeText = vi.fn();
beforeEach(() => {
  vi.mocked(listPersonalKeys)
    .mockReset()
    .mockResolvedValue([key(1, 'Old laptop')]);
  vi.mocked(issuePersonalKey).mockReset();
  vi.mocked(revokePersonalKey).mockReset();
  vi.mocked(saveProviderKey).mockReset();
  writeText.mockReset().mockResolvedValue(undefined);
  Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
});

const button = (name: string) => screen.getByRole('button', { name });
const ISSUED = {
  credential: key(2, 'My local agent'),
  token: 'vbk_2abc-the-whole-secret',
  connection: { codex: ['[mcp_servers.velbrook]', 'url = "http://x/mcp"'] },
};

describe('PersonalAgentKeys', () => {
  it('creates a key under the default label, shows it once and forgets it after "I stored it"', async () => {
    vi.mocked(issuePersonalKey).mockResolvedValue(ISSUED);
    const { container } = render(<PersonalAgentKeys />, { wrapper: QueryWrapper });
    await screen.findByText('Old laptop');
    fireEvent.change(screen.getByRole('textbox', { name: 'Personal key label' }), {
      target: { value: '   ' },
    });
    fireEvent.click(button('Create personal key'));
    expect(await screen.findByTestId('personal-key-token')).toHaveTextContent(ISSUED.token);
    expect(issuePersonalKey).toHaveBeenCalledWith('My local agent');
    expect(screen.getByText('vbk_2abc · mcp:read, mcp:documents')).toBeInTheDocument();
    expect(screen.getByRole('textbox', { name: 'Personal key label' })).toHaveValue('');

    fireEvent.click(button('Copy Codex setup'));
    await waitFor(() =>
      expect(writeText).toHaveBeenCalledWith('[mcp_servers.velbrook]\nurl = "http://x/mcp"'),
    );
    fireEvent.click(button('I stored it'));
    expect(container.innerHTML).not.toContain(ISSUED.token);
    expect(container.innerHTML).toContain('vbk_2abc');
  });

  it.each([
    ['Copy key', 'Could not copy API key.'],
    ['Copy Codex setup', 'Could not copy Codex setup.'],
  ])('says when the clipboard refuses "%s", and keeps the panel open', async (name, message) => {
    vi.mocked(issuePersonalKey).mockResolvedValue(ISSUED);
    writeText.mockRejectedValue(new DOMException('denied', 'NotAllowedError'));
    render(<PersonalAgentKeys />, { wrapper: QueryWrapper });
    await screen.findByText('Old laptop');
    fireEvent.click(button('Create personal key'));
    await screen.findByTestId('personal-key-token');
    fireEvent.click(button(name));
    expect(await screen.findByRole('alert')).toHaveTextContent(message);
    expect(screen.getByTestId('personal-key-token')).toBeInTheDocument();
  });

  it('offers no Codex setup for an answer without its lines', async () => {
    vi.mocked(issuePersonalKey).mockResolvedValue({ token: 'vbk_x', connection: {} });
    render(<PersonalAgentKeys />, { wrapper: QueryWrapper });
    await screen.findByText('Old laptop');
    fireEvent.click(button('Create personal key'));
    await screen.findByTestId('personal-key-token');
    expect(screen.queryByRole('button', { name: 'Copy Codex setup' })).toBeNull();
    expect(screen.getAllByRole('listitem')).toHaveLength(1);
  });

  it('runs one operation at a time: create and revoke share the busy flag', async () => {
    const revoked = deferred<Partial<ReturnType<typeof key>>>();
    vi.mocked(revokePersonalKey).mockReturnValue(revoked.promise);
    render(<PersonalAgentKeys />, { wrapper: QueryWrapper });
    fireEvent.click(await screen.findByRole('button', { name: 'Revoke Old laptop' }));
    expect(await screen.findByRole('button', { name: 'Working…' })).toBeDisabled();
    fireEvent.submit(screen.getByRole('textbox', { name: 'Personal key label' }));
    expect(issuePersonalKey).not.toHaveBeenCalled();
    await act(async () => revoked.resolve({ id: 1, is_active: false }));
    expect(screen.getByText('Revoked')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Revoke Old laptop' })).toBeNull();
  });

  it('shows a failed list and cannot create until the page is opened again', async () => {
    vi.mocked(listPersonalKeys).mockRejectedValue(new Error('Agent keys error: 500'));
    render(<PersonalAgentKeys />, { wrapper: QueryWrapper });
    expect(await screen.findByRole('alert')).toHaveTextContent('Agent keys error: 500');
    expect(button('Create personal key')).toBeDisabled();
    fireEvent.submit(screen.getByRole('textbox', { name: 'Personal key label' }));
    expect(issuePersonalKey).not.toHaveBeenCalled();
  });

  it('keeps the label and says why when issuing fails', async () => {
    vi.mocked(issuePersonalKey).mockRejectedValue(new Error('Issue agent key error: 503'));
    render(<PersonalAgentKeys />, { wrapper: QueryWrapper });
    await screen.findByText('Old laptop');
    fireEvent.change(screen.getByRole('textbox', { name: 'Personal key label' }), {
      target: { value: 'Codex' },
    });
    fireEvent.click(button('Create personal key'));
    expect(await screen.findByRole('alert')).toHaveTextContent('Issue agent key error: 503');
    expect(screen.getByRole('textbox', { name: 'Personal key label' })).toHaveValue('Codex');
  });
});

describe('ProviderKeyRow', () => {
  const openai = MODEL_PROVIDERS.find((p) => p.id === 'openai')!;
  const renderRow = (status: ProviderKeyState, onStatus = vi.fn()) => {
    render(<ProviderKeyRow provider={openai} status={status} onStatus={onStatus} />, {
      wrapper: QueryWrapper,
    });
    return { onStatus, input: screen.getByLabelText('OpenAI', { selector: 'input' }) as HTMLInputElement };
  };
  afterEach(() => vi.useRealTimers());

  it('is a write-only field: hidden text, no completion, no stored key in it', () => {
    const { input } = renderRow({ configured: true, source: 'user' });
    expect(input).toHaveAttribute('type', 'password');
    expect(input).toHaveAttribute('autocomplete', 'off');
    expect(input).toHaveAttribute('spellcheck', 'false');
    expect(input).toHaveValue('');
    expect(input).toHaveAttribute('placeholder', 'Saved key hidden');
    fireEvent.click(button('Show key'));
    expect(input).toHaveAttribute('type', 'text');
    expect(button('Hide key')).toBeInTheDocument();
  });

  it.each([
    [{ configured: false, source: null }, 'Not configured', 'sk-...', null],
    [
      { configured: true, source: 'env' },
      'Server default',
      'Saved key hidden',
      'Chat is using the server default',
    ],
    [{ configured: true, source: 'user' }, 'Your key', 'Saved key hidden', 'Chat is using your saved key'],
  ] as const)('with %j reads %j', (status, label, placeholder, note) => {
    const { input } = renderRow(status);
    expect(screen.getByText(label)).toBeInTheDocument();
    expect(input).toHaveAttribute('placeholder', placeholder);
    if (note) expect(screen.getByText(new RegExp(note))).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Remove' }) !== null).toBe(status.source === 'user');
  });

  it('saves the trimmed key, empties the field and reads "Saved" for 1.8 s', async () => {
    vi.useFakeTimers();
    const answer = { openai: { configured: true, source: 'user' as const } };
    const saving = deferred<typeof answer>();
    vi.mocked(saveProviderKey).mockReturnValue(saving.promise);
    const { input, onStatus } = renderRow({ configured: true, source: 'env' });
    fireEvent.change(input, { target: { value: '   ' } });
    expect(button('Save')).toBeDisabled();
    fireEvent.change(input, { target: { value: '  sk-own-key  ' } });
    fireEvent.click(button('Save'));
    fireEvent.click(button('Save'));
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(button('Saving...')).toBeDisabled();
    expect(saveProviderKey).toHaveBeenCalledTimes(1);
    expect(saveProviderKey).toHaveBeenCalledWith('openai', 'sk-own-key');
    await act(async () => {
      saving.resolve(answer);
      await vi.advanceTimersByTimeAsync(0);
    });
    expect(onStatus).toHaveBeenCalledWith(answer);
    expect(input).toHaveValue('');
    fireEvent.change(input, { target: { value: 'sk-next' } });
    expect(button('Saved')).toBeDisabled();
    act(() => vi.advanceTimersByTime(SAVED_MS - 1));
    expect(button('Saved')).toBeDisabled();
    act(() => vi.advanceTimersByTime(1));
    expect(button('Save')).toBeEnabled();
  });

  it('keeps the typed key and shows the failure under the row', async () => {
    vi.mocked(saveProviderKey).mockRejectedValue(new Error('Settings save error: 500'));
    const { input, onStatus } = renderRow({ configured: false, source: null });
    fireEvent.change(input, { target: { value: 'sk-own' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(await screen.findByRole('alert')).toHaveTextContent('Settings save error: 500');
    expect(input).toHaveValue('sk-own');
    expect(onStatus).not.toHaveBeenCalled();
  });

  it('removes the user’s key at once, sending no key', async () => {
    const answer = { openai: { configured: true, source: 'env' as const } };
    vi.mocked(saveProviderKey).mockResolvedValue(answer);
    const { onStatus } = renderRow({ configured: true, source: 'user' });
    fireEvent.click(button('Remove'));
    await waitFor(() => expect(onStatus).toHaveBeenCalledWith(answer));
    expect(saveProviderKey).toHaveBeenCalledWith('openai', null);
  });
});
