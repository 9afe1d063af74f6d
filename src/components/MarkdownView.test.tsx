import { fireEvent, render, screen } from '@testing-library/react';
import { createMemoryRouter, RouterProvider, useLocation } from 'react-router';
import { MarkdownView } from './MarkdownView';

describe('MarkdownView', () => {
  it('shows raw markup as text and draws GitHub-flavoured tables', () => {
    const { container } = render(
      <MarkdownView>{'<b onclick="x()">bold</b>\n\n| a | b |\n|---|---|\n| 1 | 2 |'}</MarkdownView>,
    );
    expect(container.querySelector('b')).toBeNull();
    expect(screen.getByText('<b onclick="x()">bold</b>', { exact: false })).toBeInTheDocument();
    expect(screen.getByRole('table')).toBeInTheDocument();
  });

  it.each<[string, string, string | null, string | null]>([
    ['[site](https://example.com/a)', 'site', 'https://example.com/a', '_blank'],
    ['[mail](mailto:dana@example.com)', 'mail', 'mailto:dana@example.com', '_blank'],
    ['[docs](/cases/12?tab=Documents)', 'docs', '/cases/12?tab=Documents', null],
    ['[run](javascript:alert(1))', 'run', null, null],
  ])('%s keeps only a safe address', (markdown, name, href, target) => {
    render(<MarkdownView>{markdown}</MarkdownView>);
    const link = screen.getByText(name).closest('a')!;
    expect(link.getAttribute('href')).toBe(href);
    expect(link.getAttribute('target')).toBe(target);
    if (target) expect(link.getAttribute('rel')).toBe('noopener noreferrer');
  });

  it('never loads an image: it becomes a link to it', () => {
    const { container } = render(<MarkdownView>{'![site photo](https://example.com/p.png)'}</MarkdownView>);
    expect(container.querySelector('img')).toBeNull();
    expect(screen.getByRole('link', { name: 'site photo' })).toHaveAttribute(
      'href',
      'https://example.com/p.png',
    );
  });

  it('moves within the app on a relative link, so nothing held in memory is lost to a page load', () => {
    function Page() {
      return (
        <>
          <p data-testid="at">{useLocation().pathname}</p>
          <MarkdownView>
            {'See [the docket](/cases/12?tab=Docket) and [nothing](javascript:void(0)).'}
          </MarkdownView>
        </>
      );
    }
    const router = createMemoryRouter([{ path: '*', element: <Page /> }], { initialEntries: ['/chat'] });
    render(<RouterProvider router={router} />);
    expect(screen.getByText('nothing').closest('a')).not.toHaveAttribute('href');
    fireEvent.click(screen.getByRole('link', { name: 'the docket' }));
    expect(screen.getByTestId('at')).toHaveTextContent('/cases/12');
    expect(router.state.location.search).toBe('?tab=Docket');
  });
});
