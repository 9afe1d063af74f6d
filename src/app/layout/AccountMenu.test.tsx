import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter } from 'react-router';
import type { CurrentUser } from '../../features/auth';
import { AccountMenu } from './AccountMenu';

const ADMIN = {
  id: 1,
  email: 'admin@velbrook.law',
  full_name: 'Avery Lindqvist',
  role: 'admin',
  color: 'violet',
} as CurrentUser;

function menu(props: Partial<Parameters<typeof AccountMenu>[0]> = {}) {
  const onSignOut = vi.fn();
  const view = render(
    <MemoryRouter>
      <p>outside</p>
      <AccountMenu me={ADMIN} user={undefined} onSignOut={onSignOut} pathname="/cases" {...props} />
    </MemoryRouter>,
  );
  return { onSignOut, view, user: userEvent.setup() };
}

const button = () => screen.getByRole('button', { name: /^Open account menu/ });

describe('AccountMenu', () => {
  it('opens with the user, the role badge, the links and the version', async () => {
    const { user, onSignOut } = menu();
    expect(button()).toHaveAttribute('aria-expanded', 'false');
    await user.click(button());
    expect(button()).toHaveAttribute('aria-expanded', 'true');
    expect(screen.getByText('Enterprise admin')).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Account & settings' })).toHaveAttribute('href', '/settings');
    expect(screen.getByRole('link', { name: 'Administration' })).toHaveAttribute('href', '/admin');
    expect(screen.getByText('Velbrook Intelligence · v8.7.0')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Sign out' }));
    expect(onSignOut).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['Escape', async (user: ReturnType<typeof userEvent.setup>) => user.keyboard('{Escape}')],
    [
      'a press outside',
      async (user: ReturnType<typeof userEvent.setup>) => user.click(screen.getByText('outside')),
    ],
  ])('closes on %s but not on a press inside', async (_what, close) => {
    const { user } = menu();
    await user.click(button());
    await user.click(screen.getByText('admin@velbrook.law'));
    expect(button()).toHaveAttribute('aria-expanded', 'true');
    await close(user);
    expect(button()).toHaveAttribute('aria-expanded', 'false');
  });

  it('is named with the name it shows, takes focus into its panel and gives it back on Escape', async () => {
    const { user } = menu();
    expect(button()).toHaveAccessibleName('Open account menu, Avery Lindqvist');
    await user.click(button());
    expect(screen.getByRole('link', { name: 'Account & settings' })).toHaveFocus();
    await user.tab();
    expect(screen.getByRole('link', { name: 'Administration' })).toHaveFocus();
    await user.keyboard('{Escape}');
    expect(button()).toHaveFocus();
    await user.click(button());
    await user.click(screen.getByText('outside'));
    expect(button()).not.toHaveFocus();
  });

  it('closes when the path changes', async () => {
    const { user, view } = menu();
    await user.click(button());
    view.rerender(
      <MemoryRouter>
        <AccountMenu me={ADMIN} user={undefined} onSignOut={() => {}} pathname="/pipeline" />
      </MemoryRouter>,
    );
    expect(button()).toHaveAttribute('aria-expanded', 'false');
  });

  it('falls back to the profile and "Member" without a current user, and hides administration', async () => {
    const { user } = menu({ me: null, user: { name: 'Jordan Kim', email: 'jordan.kim@gmail.com' } });
    await user.click(button());
    expect(screen.getAllByText('Jordan Kim').length).toBeGreaterThan(0);
    expect(screen.getByText('Member')).toBeInTheDocument();
    expect(screen.getByRole('link', { name: 'Account' })).toBeInTheDocument();
    expect(screen.queryByRole('link', { name: 'Administration' })).toBeNull();
  });
});
