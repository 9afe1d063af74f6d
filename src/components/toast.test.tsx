import { act, render, screen } from '@testing-library/react';
import { toast } from 'sonner';
import { ToastHost, showToast } from './toast';

afterEach(() => act(() => toast.dismiss()));

describe('toasts', () => {
  it.each([['success'], ['error'], ['info'], ['warning']] as const)(
    'raises a %s toast with its title and description at the top right',
    async (variant) => {
      const { container } = render(<ToastHost />);
      act(() => showToast(variant, `Title ${variant}`, { description: 'More detail' }));
      const item = (await screen.findByText(`Title ${variant}`)).closest('[data-sonner-toast]');
      expect(item).toHaveAttribute('data-type', variant);
      expect(item).toHaveTextContent('More detail');
      expect(item).toHaveAttribute('data-rich-colors', 'true');
      const list = container.querySelector('[data-sonner-toaster]');
      expect(list).toHaveAttribute('data-y-position', 'top');
      expect(list).toHaveAttribute('data-x-position', 'right');
    },
  );

  it('shows at most three at once', async () => {
    const { container } = render(<ToastHost />);
    act(() => {
      for (let i = 1; i <= 5; i += 1) showToast('info', `Toast ${i}`);
    });
    await screen.findByText('Toast 5');
    expect(container.querySelectorAll('[data-sonner-toast][data-visible="true"]')).toHaveLength(3);
  });
});

describe('toast duration', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it.each([
    [undefined, 4000],
    [10_000, 10_000],
  ])('a toast with duration %j leaves after %i ms', async (duration, ms) => {
    render(<ToastHost />);
    act(() => showToast('success', 'Saved', { duration }));
    await act(() => vi.advanceTimersByTimeAsync(ms - 100));
    expect(screen.getByText('Saved').closest('[data-sonner-toast]')).toHaveAttribute('data-removed', 'false');
    await act(() => vi.advanceTimersByTimeAsync(200));
    expect(screen.queryByText('Saved')?.closest('[data-sonner-toast]') ?? null).not.toHaveAttribute(
      'data-removed',
      'false',
    );
  });
});
