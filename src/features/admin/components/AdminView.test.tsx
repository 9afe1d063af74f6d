import { render, screen } from '@testing-library/react';
import { useMe, type MeView } from '../../auth';
import AdminView from './AdminView';

vi.mock('../../auth', () => ({ useMe: vi.fn() }));
vi.mock('../api', async (original) => ({
  ...(await original<typeof import('../api')>()),
  listFirms: vi.fn(() => new Promise(() => {})),
}));

const me = (state: Partial<MeView>) =>
  vi.mocked(useMe).mockReturnValue({ me: null, isLoading: false, error: null, ...state } as MeView);

describe('the console page checks the role itself', () => {
  it.each([
    ['while the user loads', { isLoading: true }, 'Loading admin console…'],
    ['for an attorney', { me: { role: 'attorney' } }, 'Management access required.'],
    ['for an unknown role', { me: { role: 'paralegal' } }, 'Management access required.'],
    ['when the user could not be read', { error: new Error('down') }, 'Management access required.'],
  ])('%s shows only %j', (_what, state, text) => {
    me(state as Partial<MeView>);
    const { container } = render(<AdminView />);
    expect(container).toHaveTextContent(new RegExp(`^${text}$`));
    expect(screen.queryByRole('navigation')).toBeNull();
  });
});
