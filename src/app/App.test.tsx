import { render, waitFor } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { applyTheme } from '../theme';
import { App } from './App';

const root = document.documentElement;
afterEach(() => vi.unstubAllGlobals());

function mountWithPrefs(answer: () => Promise<Response>) {
  const fetch = vi.fn(answer);
  vi.stubGlobal('fetch', fetch);
  render(
    <MemoryRouter>
      <App />
    </MemoryRouter>,
  );
  return fetch;
}

describe('App', () => {
  it('switches to the theme stored on the server', async () => {
    applyTheme('dark');
    mountWithPrefs(async () => new Response(JSON.stringify({ theme: 'scotus' }), { status: 200 }));
    await waitFor(() => expect(root.dataset.theme).toBe('scotus'));
    expect(localStorage.getItem('kestrin.theme')).toBe('scotus');
  });

  it.each([
    ['a failed read', async () => new Response('{}', { status: 500 })],
    ['a network failure', async () => Promise.reject(new TypeError('Failed to fetch'))],
    ['no theme in the object', async () => new Response('{"case_modules":{}}', { status: 200 })],
  ])('keeps the local theme after %s', async (_what, answer) => {
    applyTheme('dark');
    const fetch = mountWithPrefs(answer);
    await waitFor(() => expect(fetch).toHaveBeenCalledTimes(1));
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(root.dataset.theme).toBe('dark');
  });
});
