import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { showToast } from '../../../components/toast';
import { previewUnusedTestKeys, revokeCredential, revokeUnusedTestKeys } from '../api';
import type { McpCredential } from '../model';
import { CredentialTable } from './CredentialTable';
import { UnusedTestKeysCleanup } from './UnusedTestKeysCleanup';
import { deferred } from '../../../test/deferred';
import { QueryWrapper } from '../../../test/queryWrapper';

vi.mock('../../../components/toast', () => ({ showToast: vi.fn() }));
vi.mock('../api', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../api')>();
  const previewUnusedTestKeys = vi.fn();
  return {
    ...actual,
    deleteCredential: vi.fn(),
    revokeCredential: vi.fn(),
    previewUnusedTestKeys,
    revokeUnusedTestKeys: vi.fn(),
    // The section's read goes to the stand-in too.
    adminQueries: {
      ...actual.adminQueries,
      unusedTestKeys: (visit: number) => ({
        ...actual.adminQueries.unusedTestKeys(visit),
        queryFn: () => previewUnusedTestKeys(),
      }),
    },
  };
});

const toasts = () => vi.mocked(showToast).mock.calls.map(([variant, title]) => `${variant}: ${title}`);

const key = (id: number, name: string, is_active = true): McpCredential => ({
  id,
  name,
  token_prefix: `vbk_${id}`,
  scopes: ['mcp:read'],
  last_used_at: null,
  is_active,
});

beforeEach(() => {
  vi.mocked(showToast).mockReset();
});

describe('CredentialTable', () => {
  it('runs one revoke at a time and ignores presses meanwhile', async () => {
    const answer = deferred<Partial<McpCredential>>();
    vi.mocked(revokeCredential).mockReset().mockReturnValue(answer.promise);
    const onRevoked = vi.fn();
    render(
      <CredentialTable
        keys={[key(1, 'A'), key(2, 'B')]}
        emptyText="none"
        onRevoked={onRevoked}
        onDeleted={vi.fn()}
      />,
      { wrapper: QueryWrapper },
    );
    fireEvent.click(screen.getByRole('button', { name: 'Revoke key A' }));
    fireEvent.click(screen.getByRole('button', { name: 'Revoke key B' }));
    expect(await screen.findByRole('button', { name: 'Revoke key A' })).toHaveTextContent('Revoking…');
    fireEvent.click(screen.getByRole('button', { name: 'Revoke key B' }));
    expect(revokeCredential).toHaveBeenCalledTimes(1);
    await act(async () => answer.resolve({ id: 1, is_active: false }));
    expect(onRevoked).toHaveBeenCalledWith(1, { id: 1, is_active: false });
    expect(toasts()).toEqual(['success: Key "A" revoked']);
  });
});

describe('UnusedTestKeysCleanup', () => {
  const preview = (n: number) => ({
    qualifying_count: n,
    credentials: [],
    skipped: { already_revoked: 0, in_use: 0 },
  });

  it.each([
    [0, null],
    [1, 'Clean up 1 unused test key'],
    [3, 'Clean up 3 unused test keys'],
  ])('with %i qualifying keys offers %j', async (n, label) => {
    vi.mocked(previewUnusedTestKeys).mockReset().mockResolvedValue(preview(n));
    const { container } = render(<UnusedTestKeysCleanup onCleaned={vi.fn()} />, { wrapper: QueryWrapper });
    await waitFor(() => expect(previewUnusedTestKeys).toHaveBeenCalled());
    if (label === null) {
      await act(async () => {});
      expect(container).toBeEmptyDOMElement();
    } else {
      await screen.findByRole('button', { name: label });
      expect(screen.getByTestId('unused-test-key-cleanup')).toHaveTextContent(
        n === 1 ? 'of the keys above was created' : 'of the keys above were created',
      );
    }
  });

  it.each([
    [0, 'success: No leftover test keys to switch off.'],
    [1, 'success: Switched off 1 leftover test key.'],
    [2, 'success: Switched off 2 leftover test keys.'],
  ])(
    'after switching off %i keys says %j, reads the preview again, then reloads the list',
    async (r, text) => {
      vi.mocked(previewUnusedTestKeys).mockReset().mockResolvedValue(preview(2));
      vi.mocked(revokeUnusedTestKeys).mockReset().mockResolvedValue(r);
      const onCleaned = vi.fn();
      render(<UnusedTestKeysCleanup onCleaned={onCleaned} />, { wrapper: QueryWrapper });
      fireEvent.click(await screen.findByRole('button', { name: 'Clean up 2 unused test keys' }));
      fireEvent.click(screen.getByRole('button', { name: 'Confirm — switch off 2 unused test keys' }));
      await waitFor(() => expect(onCleaned).toHaveBeenCalled());
      expect(previewUnusedTestKeys).toHaveBeenCalledTimes(2);
      expect(revokeUnusedTestKeys).toHaveBeenCalledTimes(1);
      expect(toasts()).toEqual([text]);
    },
  );
});
