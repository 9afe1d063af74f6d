import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { accessRoleOf, refreshMe, resetMeCache, useAccessRole, useMe } from './me';

const ME = {
  id: 'u-1',
  email: 'a@b.law',
  role: 'attorney',
  color: null,
  org_id: 1,
  google_login: false,
  password_login: true,
};
const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status });

let fetchMock: ReturnType<typeof vi.fn>;
beforeEach(() => {
  resetMeCache();
  fetchMock = vi.fn(async () => json(200, ME));
  vi.stubGlobal('fetch', fetchMock);
});
afterEach(() => vi.unstubAllGlobals());

function Probe({ name }: { name: string }) {
  const { me, isLoading, error } = useMe();
  const state = isLoading ? 'loading' : error ? `error:${(error as Error).message}` : `me:${me?.email}`;
  return <p data-testid={name}>{state}</p>;
}

const stateOf = (name: string) => screen.getByTestId(name).textContent;

describe('useMe', () => {
  it('shares one request among ten views mounting at once', async () => {
    render(
      <>
        {Array.from({ length: 10 }, (_, i) => (
          <Probe key={i} name={`v${i}`} />
        ))}
      </>,
    );
    expect(stateOf('v0')).toBe('loading');
    await screen.findAllByText('me:a@b.law');
    expect(screen.getAllByText('me:a@b.law')).toHaveLength(10);
    expect(fetchMock).toHaveBeenCalledTimes(1);
  });

  it('shows a failure in every view, asks again on retry and when the connection returns', async () => {
    fetchMock.mockResolvedValueOnce(json(500, {})).mockRejectedValueOnce(new TypeError('Failed to fetch'));
    function Retry() {
      return <button onClick={useMe().retry}>Retry</button>;
    }
    render(
      <>
        <Probe name="a" />
        <Probe name="b" />
        <Retry />
      </>,
    );
    await waitFor(() => expect(stateOf('b')).toBe('error:Auth me error: 500'));
    expect(stateOf('a')).toBe('error:Auth me error: 500');
    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    expect(stateOf('a')).toBe('loading');
    await waitFor(() => expect(stateOf('a')).toBe('error:Failed to fetch'));
    act(() => void window.dispatchEvent(new Event('online')));
    await waitFor(() => expect(stateOf('b')).toBe('me:a@b.law'));
    expect(stateOf('a')).toBe('me:a@b.law');
    expect(fetchMock).toHaveBeenCalledTimes(3);
    // Back online with a user in hand asks nothing more.
    act(() => void window.dispatchEvent(new Event('online')));
    expect(fetchMock).toHaveBeenCalledTimes(3);
  });

  it('keeps asking a little longer when the first read after the connection returns still gets no answer', async () => {
    vi.useFakeTimers();
    try {
      const offline = () => Promise.reject(new TypeError('Failed to fetch'));
      fetchMock
        .mockImplementationOnce(offline)
        .mockImplementationOnce(offline)
        .mockImplementationOnce(offline);
      render(<Probe name="a" />);
      await expect.poll(() => stateOf('a')).toBe('error:Failed to fetch');
      act(() => void window.dispatchEvent(new Event('online')));
      await expect.poll(() => fetchMock).toHaveBeenCalledTimes(2);
      await act(() => vi.advanceTimersByTimeAsync(999));
      expect(fetchMock).toHaveBeenCalledTimes(2);
      await act(() => vi.advanceTimersByTimeAsync(1));
      expect(fetchMock).toHaveBeenCalledTimes(3);
      await act(() => vi.advanceTimersByTimeAsync(2000));
      await expect.poll(() => stateOf('a')).toBe('me:a@b.law');
      // Settled: nothing more is scheduled.
      await act(() => vi.advanceTimersByTimeAsync(60_000));
      expect(fetchMock).toHaveBeenCalledTimes(4);
    } finally {
      vi.useRealTimers();
    }
  });

  it('stops asking after a reconnect once the server answers with a failure of its own', async () => {
    vi.useFakeTimers();
    try {
      fetchMock.mockRejectedValueOnce(new TypeError('Failed to fetch')).mockResolvedValueOnce(json(500, {}));
      render(<Probe name="a" />);
      await expect.poll(() => stateOf('a')).toBe('error:Failed to fetch');
      act(() => void window.dispatchEvent(new Event('online')));
      await expect.poll(() => stateOf('a')).toBe('error:Auth me error: 500');
      await act(() => vi.advanceTimersByTimeAsync(60_000));
      expect(fetchMock).toHaveBeenCalledTimes(2);
    } finally {
      vi.useRealTimers();
    }
  });

  it('reuses a settled answer for later views; a refresh keeps it until the new one, a reset forgets it', async () => {
    const first = render(<Probe name="a" />);
    await screen.findByText('me:a@b.law');
    first.unmount();
    const second = render(<Probe name="b" />);
    expect(stateOf('b')).toBe('me:a@b.law');
    expect(fetchMock).toHaveBeenCalledTimes(1);

    fetchMock.mockResolvedValueOnce(json(200, { ...ME, email: 'c@d.law' }));
    act(() => refreshMe());
    expect(stateOf('b')).toBe('me:a@b.law');
    await screen.findByText('me:c@d.law');

    fetchMock.mockResolvedValueOnce(json(500, {}));
    act(() => refreshMe());
    await waitFor(() => expect(fetchMock).toHaveBeenCalledTimes(3));
    expect(stateOf('b')).toBe('me:c@d.law');
    second.unmount();

    let answer!: (response: Response) => void;
    fetchMock.mockImplementationOnce(() => new Promise((resolve) => (answer = resolve)));
    render(<Probe name="c" />);
    act(() => resetMeCache());
    expect(stateOf('c')).toBe('loading');
    // Another person signs in before the first reset's answer came: that answer is never shown.
    act(() => resetMeCache());
    await act(async () => answer(json(200, { ...ME, email: 'old@d.law' })));
    await screen.findByText('me:a@b.law');
  });
});

describe('useAccessRole', () => {
  it.each([
    ['an attorney, loaded', { me: { ...ME, role: 'attorney' }, isLoading: false }, false],
    ['an admin, loaded', { me: { ...ME, role: 'admin' }, isLoading: false }, false],
    ['a viewer', { me: { ...ME, role: 'viewer' }, isLoading: false }, true],
    ['a cfo', { me: { ...ME, role: 'cfo' }, isLoading: false }, true],
    ['an unknown role', { me: { ...ME, role: 'paralegal' }, isLoading: false }, true],
    ['a user still loading', { me: null, isLoading: true }, true],
    ['a failed request', { me: null, isLoading: false }, true],
  ])('reports %s as read-only: %s', (_what, state, readOnly) => {
    expect(accessRoleOf(state)).toEqual({ readOnly, roleLoading: state.isLoading });
  });

  it('turns writable once an attorney has loaded', async () => {
    function Gate() {
      const { readOnly, roleLoading } = useAccessRole();
      return <p data-testid="gate">{`${readOnly}/${roleLoading}`}</p>;
    }
    render(<Gate />);
    expect(stateOf('gate')).toBe('true/true');
    await screen.findByText('false/false');
  });
});
