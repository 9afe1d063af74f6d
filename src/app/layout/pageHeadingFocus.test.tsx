import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { useRef } from 'react';
import { Link, MemoryRouter, Navigate, Outlet, Route, Routes } from 'react-router';
import { followPageHeading, pageKeyOf, usePageHeadingFocus } from './pageHeadingFocus';

describe('pageKeyOf', () => {
  it.each([
    ['/cases', 'cases'],
    ['/cases/12', 'cases/12'],
    ['/cases/12/', 'cases/12'],
    ['/chat', 'chat'],
    // A new chat's conversation written into the address is still the same page.
    ['/chat/3f0c2a9e-1b7d-4c55-9a1e-7d2b4c6e8f01', 'chat'],
    ['/admin', 'admin'],
    ['/', ''],
  ])('%s is the page %j', (path, key) => {
    expect(pageKeyOf(path)).toBe(key);
  });
});

describe('followPageHeading', () => {
  let area: HTMLElement;
  const flush = () => new Promise((done) => setTimeout(done, 0));
  beforeEach(() => {
    document.body.innerHTML = '<a href="/x" id="nav">Cases</a><main id="area"></main>';
    area = document.getElementById('area')!;
    document.getElementById('nav')!.focus();
  });

  it('waits for the heading, then keeps focus on it through a skeleton swapped for the page', async () => {
    const stop = followPageHeading(area);
    area.innerHTML = '<p>Loading…</p>';
    await flush();
    expect(document.activeElement?.id).toBe('nav');
    area.innerHTML = '<h1 id="skeleton">Rosario</h1>';
    await flush();
    expect(document.activeElement?.id).toBe('skeleton');
    expect(document.activeElement).toHaveAttribute('tabindex', '-1');
    area.innerHTML = '<div><h1 id="page">Rosario v. Atlantic</h1></div>';
    await flush();
    expect(document.activeElement?.id).toBe('page');
    stop();
  });

  it.each([
    ['a key press', () => document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Tab' }))],
    ['focus moved elsewhere', () => document.getElementById('other')!.focus()],
  ])('lets go after %s', async (_, act) => {
    area.innerHTML = '<input id="other" />';
    followPageHeading(area);
    act();
    area.insertAdjacentHTML('beforeend', '<h1 id="late">Cases</h1>');
    await flush();
    expect(document.activeElement?.id).not.toBe('late');
  });
});

function Frame() {
  const main = useRef<HTMLElement>(null);
  usePageHeadingFocus(main);
  return (
    <>
      <nav>
        <Link to="/pipeline">Pipeline</Link>
      </nav>
      <main ref={main}>
        <Outlet />
      </main>
    </>
  );
}

describe('usePageHeadingFocus', () => {
  beforeEach(() => {
    document.body.innerHTML = '';
  });

  it('leaves the first load alone, redirects included, and focuses the heading the user goes to', async () => {
    render(
      <MemoryRouter initialEntries={['/']}>
        <Routes>
          <Route element={<Frame />}>
            <Route index element={<Navigate to="/cases" replace />} />
            <Route path="cases" element={<h1>Cases</h1>} />
            <Route path="pipeline" element={<h1>Case intelligence pipeline</h1>} />
          </Route>
        </Routes>
      </MemoryRouter>,
    );
    await screen.findByRole('heading', { name: 'Cases' });
    expect(document.activeElement).toBe(document.body);
    fireEvent.click(screen.getByRole('link', { name: 'Pipeline' }));
    await waitFor(() =>
      expect(screen.getByRole('heading', { name: 'Case intelligence pipeline' })).toHaveFocus(),
    );
  });
});
