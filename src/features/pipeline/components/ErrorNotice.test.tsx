import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { humanizeError } from '../model';
import { ErrorNotice } from './ErrorNotice';

describe('ErrorNotice', () => {
  it.each([null, undefined])('draws nothing for %s', (error) => {
    const { container } = render(<ErrorNotice error={error} testId="notice" />);
    expect(container).toBeEmptyDOMElement();
  });

  it('shows a plain sentence alone when there is nothing more to tell', () => {
    render(<ErrorNotice error={humanizeError('Folder is empty')} testId="intake-preview-error" />);
    const notice = screen.getByRole('alert');
    expect(notice).toHaveAttribute('data-testid', 'intake-preview-error');
    expect(notice).toHaveTextContent(/^Folder is empty$/);
    expect(screen.queryByText('Technical details')).toBeNull();
  });

  it('keeps the raw text behind a closed "Technical details", line breaks and all', async () => {
    const raw = 'Upload error: 502\n{"detail":"upstream_connect_error_or_disconnect_before_headers"}';
    render(<ErrorNotice error={humanizeError(raw)} />);
    expect(screen.getByRole('alert')).toHaveTextContent(
      'The server is temporarily unreachable. Try again in a moment.',
    );
    const details = screen.getByText('Technical details').closest('details')!;
    expect(details).not.toHaveAttribute('open');
    await userEvent.click(screen.getByText('Technical details'));
    expect(details).toHaveAttribute('open');
    expect(details.querySelector('pre')!.textContent).toBe(raw);
  });
});
