import { fireEvent, render, screen } from '@testing-library/react';
import { showToast } from '../../../components/toast';
import { DesktopPromo } from './DesktopPromo';

vi.mock('../../../components/toast', () => ({ showToast: vi.fn() }));
beforeEach(() => vi.mocked(showToast).mockReset());

const WINDOWS = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64)';
const LINUX = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15';
const NONE = { mac: '', windows: '' };

describe('DesktopPromo', () => {
  it.each([
    [WINDOWS, 'Download for PC'],
    [LINUX, 'Download for Mac'],
  ])('emphasises the detected platform for %j', (userAgent, emphasised) => {
    render(<DesktopPromo installers={NONE} userAgent={userAgent} />);
    for (const name of ['Download for Mac', 'Download for PC'])
      expect(screen.getByRole('button', { name: new RegExp(name) }).className.includes('ring-accent')).toBe(
        name === emphasised,
      );
  });

  it('says that no installer is offered and downloads nothing when none is configured', () => {
    render(<DesktopPromo installers={NONE} userAgent={LINUX} />);
    fireEvent.click(screen.getByRole('button', { name: /Download for Mac/ }));
    expect(showToast).toHaveBeenCalledWith(
      'info',
      'No Velbrook Desktop installer for macOS is offered here',
      expect.anything(),
    );
    expect(screen.queryByRole('link')).toBeNull();
  });

  it('links to a configured installer and announces the download', () => {
    render(
      <DesktopPromo
        installers={{ mac: '', windows: 'https://dl.example.test/Velbrook.exe' }}
        userAgent={WINDOWS}
      />,
    );
    const link = screen.getByRole('link', { name: /Download for PC/ });
    expect(link).toHaveAttribute('href', 'https://dl.example.test/Velbrook.exe');
    expect(link).toHaveAttribute('target', '_blank');
    fireEvent.click(link);
    expect(showToast).toHaveBeenCalledWith('info', 'Preparing Velbrook Desktop Installer for WINDOWS…', {
      description: 'The native application bundle (.dmg / .exe) is downloading.',
    });
    expect(screen.getByRole('button', { name: /Download for Mac/ })).toBeInTheDocument();
  });
});
