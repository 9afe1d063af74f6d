// @vitest-environment jsdom
import { caseKeys } from '../features/cases';
import { resetMeCache, useMe } from '../features/auth';
import { queryClient } from '../lib/queryClient';
import { saveSession } from '../lib/session';
import { renderHook, waitFor } from '@testing-library/react';
import { warmStart } from './warmStart';

// A token that stays valid for the whole test, so no renewal is asked for.
const token = `h.${btoa(JSON.stringify({ sub: 'u-1', exp: Math.floor(Date.now() / 1000) + 3600 }))}.s`;
const json = (body: unknown) =>
  new Response(JSON.stringify(body), { status: 200, headers: { 'Content-Type': 'application/json' } });

let paths: string[];
let role: string;
beforeEach(() => {
  paths = [];
  role = 'attorney';
  localStorage.clear();
  queryClient.clear();
  resetMeCache();
  vi.stubGlobal(
    'fetch',
    vi.fn(async (input: RequestInfo | URL) => {
      const url = new URL(String(input instanceof Request ? input.url : input));
      paths.push(`${url.pathname}${url.search}`);
      if (url.pathname === '/api/auth/me') return json({ id: 'u-1', role });
      if (url.pathname === '/api/cases') return json({ cases: [{ id: 7, case_caption: 'A v. B' }] });
      return json({});
    }),
  );
});
afterEach(() => vi.unstubAllGlobals());

const casesList = () => queryClient.getQueryData(caseKeys.list());

describe('warmStart', () => {
  it('asks for nothing without a stored session', async () => {
    warmStart('/');
    // The next request any view makes is the first one.
    await fetch('http://127.0.0.1/probe');
    expect(paths).toEqual(['/probe']);
  });

  it.each([
    ['an attorney at the origin', 'attorney', '/'],
    ['a viewer at the origin', 'viewer', '/'],
    ['an administrator reloading the cases page', 'admin', '/cases'],
  ])(
    'for %s, fetches the current user and then the cases list the page opens with',
    async (_who, as, path) => {
      role = as;
      saveSession({ access_token: token });
      warmStart(path);
      await waitFor(() => expect(casesList()).toEqual([{ id: 7, case_caption: 'A v. B' }]));
      expect(paths).toEqual(['/api/auth/me', '/api/cases?limit=500']);
    },
  );

  it.each([
    ['a finance user at the origin', 'cfo', '/'],
    ['a finance user opening the cases address', 'cfo', '/cases'],
    ['an attorney reloading a case', 'attorney', '/cases/12'],
    ['a role with no page', 'paralegal', '/'],
  ])('for %s, fetches no cases list', async (_who, as, path) => {
    role = as;
    saveSession({ access_token: token });
    warmStart(path);
    const { result } = renderHook(() => useMe());
    await waitFor(() => expect(result.current.me?.role).toBe(as));
    await fetch('http://127.0.0.1/probe');
    expect(paths).toEqual(['/api/auth/me', '/probe']);
    expect(casesList()).toBeUndefined();
  });

  it('shares its current-user request with the views', async () => {
    saveSession({ access_token: token });
    warmStart('/cases/12');
    const { result } = renderHook(() => useMe());
    await waitFor(() => expect(result.current.me?.role).toBe('attorney'));
    expect(paths.filter((p) => p === '/api/auth/me')).toHaveLength(1);
  });
});
