import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { resetMeCache } from '../../auth';
import { applyTheme } from '../../../theme';
import { deferred } from '../../../test/deferred';
import { SettingsView } from './SettingsView';
import { QueryWrapper } from '../../../test/queryWrapper';

const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status });

interface Call {
  method: string;
  path: string;
  body: unknown;
}

/** A backend of the settings page's calls; a handler may hold its answer for the test to release. */
function backend(overrides: Record<string, (call: Call) => Promise<Response> | Response> = {}) {
  const calls: Call[] = [];
  const defaults: Record<string, (call: Call) => Promise<Response> | Response> = {
    'GET /api/auth/me': () =>
      json(200, {
        id: 'u-1',
        email: 'dana@harrowgate.com',
        full_name: 'Dana Okoro',
        role: 'attorney',
        color: 'teal',
        google_login: false,
        password_login: true,
      }),
    'GET /api/portal/credentials': () => json(200, { credentials: [] }),
    'GET /api/settings/api-keys': () => json(200, { anthropic: { configured: true, source: 'env' } }),
    'GET /api/me/prefs': () => json(200, { case_modules: { hidden: { docket: true } }, theme: 'minimal' }),
    'PUT /api/me/prefs': () => json(200, {}),
    'PUT /api/auth/me/color': (call) => json(200, call.body),
  };
  const fetchMock = vi.fn(async (url: string, init: RequestInit = {}) => {
    const method = init.method ?? 'GET';
    const call = {
      method,
      path: new URL(String(url)).pathname,
      body: init.body && JSON.parse(String(init.body)),
    };
    calls.push(call);
    const handler = overrides[`${method} ${call.path}`] ?? defaults[`${method} ${call.path}`];
    return handler ? handler(call) : json(404, {});
  });
  vi.stubGlobal('fetch', fetchMock);
  return {
    calls,
    sent: (method: string, path: string) => calls.filter((c) => c.method === method && c.path === path),
  };
}

const me = (fields: Record<string, unknown>) => () =>
  json(200, {
    id: 'u-1',
    email: 'x@y.law',
    color: null,
    google_login: false,
    password_login: true,
    ...fields,
  });

beforeEach(() => {
  resetMeCache();
  applyTheme('minimal');
});
afterEach(() => vi.unstubAllGlobals());

const section = (name: string) => screen.queryByRole('region', { name });

describe('what each role sees', () => {
  it.each([
    ['attorney', true],
    ['cfo', true],
    ['admin', true],
    ['viewer', false],
  ])('a %s sees the theme choice and the model keys: %s', async (role, shown) => {
    const server = backend({ 'GET /api/auth/me': me({ role }) });
    render(<SettingsView />, { wrapper: QueryWrapper });
    expect(await screen.findByText(role === 'admin' ? 'Enterprise admin' : role)).toBeInTheDocument();
    for (const name of ['Your account', 'Local agent access', 'Velbrook Intelligence for Desktop'])
      expect(section(name)).toBeInTheDocument();
    expect(section('Agent Instructions & MCP Integration Guide')).toBeInTheDocument();
    expect(section('Appearance') !== null).toBe(shown);
    expect(section('Chat Model Keys') !== null).toBe(shown);
    if (shown) await screen.findAllByRole('group', { name: 'OpenAI' });
    expect(server.sent('GET', '/api/settings/api-keys')).toHaveLength(shown ? 1 : 0);
  });

  it('hides both while the record loads, and asks for no provider keys', async () => {
    const record = deferred<Response>();
    const server = backend({ 'GET /api/auth/me': () => record.promise });
    render(<SettingsView />, { wrapper: QueryWrapper });
    await waitFor(() => expect(server.sent('GET', '/api/portal/credentials')).toHaveLength(1));
    expect(section('Appearance')).toBeNull();
    expect(section('Chat Model Keys')).toBeNull();
    expect(screen.getByText('Velbrook user')).toBeInTheDocument();
    expect(server.sent('GET', '/api/settings/api-keys')).toHaveLength(0);
    await act(async () => record.resolve(me({ role: 'attorney' })()));
    expect(await screen.findByRole('region', { name: 'Chat Model Keys' })).toBeInTheDocument();
  });
});

describe('the account section', () => {
  const swatch = (name: string) =>
    within(screen.getByRole('radiogroup', { name: 'Your color' })).getByRole('radio', { name });

  it('saves a pressed colour, clears it when pressed again and disables the swatches meanwhile', async () => {
    const save = deferred<Response>();
    const server = backend({ 'PUT /api/auth/me/color': () => save.promise });
    render(<SettingsView />, { wrapper: QueryWrapper });
    await screen.findByText(/signed in your color — Teal\./);
    fireEvent.click(swatch('Navy'));
    fireEvent.click(swatch('Rose'));
    await waitFor(() => expect(swatch('Crimson')).toBeDisabled());
    await act(async () => save.resolve(json(200, { color: 'navy' })));
    expect(screen.getByText(/signed in your color — Navy\./)).toBeInTheDocument();
    expect(swatch('Navy')).toHaveAttribute('aria-checked', 'true');

    fireEvent.click(swatch('Navy'));
    expect(await screen.findByText(/signed in your color\. Pick one below\./)).toBeInTheDocument();
    expect(server.sent('PUT', '/api/auth/me/color').map((c) => c.body)).toEqual([
      { color: 'navy' },
      { color: null },
    ]);
  });

  it.each([
    [json(400, { detail: 'Choose a colour from the palette.' }), 'Choose a colour from the palette.'],
    [json(500, {}), 'Could not save your color.'],
  ])('shows a refused colour save and keeps the colour shown (%#)', async (response, message) => {
    backend({ 'PUT /api/auth/me/color': () => response });
    render(<SettingsView />, { wrapper: QueryWrapper });
    await screen.findByText(/— Teal\./);
    fireEvent.click(swatch('Navy'));
    expect(await screen.findByRole('alert')).toHaveTextContent(message);
    expect(swatch('Teal')).toHaveAttribute('aria-checked', 'true');
    expect(swatch('Navy')).not.toBeDisabled();
  });
});

describe('the appearance section', () => {
  const theme = (name: string) =>
    within(screen.getByRole('radiogroup', { name: 'Theme' })).getByRole('radio', { name: new RegExp(name) });

  it('applies each choice at once and writes only the last, keeping the other keys', async () => {
    const firstRead = deferred<Response>();
    let reads = 0;
    const server = backend({
      'GET /api/me/prefs': () =>
        ++reads === 1 ? firstRead.promise : json(200, { case_modules: { hidden: { docket: true } } }),
    });
    render(<SettingsView />, { wrapper: QueryWrapper });
    await screen.findByRole('radiogroup', { name: 'Theme' });
    const choose = (name: string, id: string) => {
      fireEvent.click(theme(name));
      expect(document.documentElement.dataset.theme).toBe(id);
      expect(theme(name)).toHaveAttribute('aria-checked', 'true');
    };
    choose('Dark', 'dark');
    // The next two come while the first choice's read is in flight.
    await waitFor(() => expect(server.sent('GET', '/api/me/prefs')).toHaveLength(1));
    choose('Supreme Court', 'scotus');
    choose('Velbrook Light', 'stock');
    expect(localStorage.getItem('kestrin.theme')).toBe('stock');
    await act(async () => firstRead.resolve(json(200, { case_modules: { hidden: { docket: true } } })));
    await waitFor(() => expect(server.sent('PUT', '/api/me/prefs')).toHaveLength(1));
    expect(server.sent('PUT', '/api/me/prefs')[0]!.body).toEqual({
      case_modules: { hidden: { docket: true } },
      theme: 'stock',
    });
    // The overtaken second choice asked for nothing at all.
    expect(server.sent('GET', '/api/me/prefs')).toHaveLength(2);
  });

  it('sends nothing for the theme already chosen, nor after a failed read', async () => {
    const server = backend({ 'GET /api/me/prefs': () => json(503, {}) });
    render(<SettingsView />, { wrapper: QueryWrapper });
    await screen.findByRole('radiogroup', { name: 'Theme' });
    fireEvent.click(theme('Zen Minimal'));
    expect(server.sent('GET', '/api/me/prefs')).toHaveLength(0);
    fireEvent.click(theme('Dark'));
    await waitFor(() => expect(server.sent('GET', '/api/me/prefs')).toHaveLength(1));
    await act(async () => {});
    expect(server.sent('PUT', '/api/me/prefs')).toHaveLength(0);
    expect(document.documentElement.dataset.theme).toBe('dark');
  });
});
