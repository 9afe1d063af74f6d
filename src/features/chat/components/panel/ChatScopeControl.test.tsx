import { render, screen } from '@testing-library/react';
import userEventLib from '@testing-library/user-event';

// Keys go in without a pause between them: the tests wait on what the page shows, not on time.
const userEvent = userEventLib.setup({ delay: null });
import { useState } from 'react';
import type { ScopeMode } from '../../model';
import { ChatScopeControl } from './ChatScopeControl';

/** The control over a held mode, as the panel holds it in the store. */
function Harness({
  caseId = 7 as number | null,
  documentIds = [12, 9] as number[],
  start = 'case' as ScopeMode,
  onRemove = (_id: number) => {},
}) {
  const [mode, setMode] = useState<ScopeMode>(start);
  return (
    <ChatScopeControl
      caseId={caseId}
      caseCaption="Rosario v. Atlantic"
      documentIds={documentIds}
      scopeMode={mode}
      onScopeChange={setMode}
      onRemoveDocument={onRemove}
    />
  );
}

const toggle = () => screen.getByRole('button', { name: /^Scope for the next question/ });
const radios = () => screen.getAllByRole('radio');
const checked = () => screen.getByRole('radio', { checked: true });

async function expand() {
  await userEvent.click(toggle());
  expect(toggle()).toHaveAttribute('aria-expanded', 'true');
}

describe('the scope control', () => {
  it('offers the case, its pinned documents and the portfolio, with one tab stop', async () => {
    render(<Harness />);
    expect(toggle()).toHaveTextContent('This case: Rosario v. Atlantic');
    expect(toggle()).toHaveAttribute('aria-expanded', 'false');
    await expand();
    expect(screen.getByRole('radiogroup', { name: 'Scope options' })).toBeInTheDocument();
    expect(radios().map((r) => r.textContent)).toEqual([
      'This case',
      'Selected documents (2)',
      'Across the portfolio',
    ]);
    expect(radios().map((r) => r.tabIndex)).toEqual([0, -1, -1]);
  });

  it.each<[string, number[], ScopeMode, string, string]>([
    ['ArrowRight moves on', [12], 'case', '{ArrowRight}', 'Selected documents (1)'],
    ['ArrowDown wraps from the last', [12], 'portfolio', '{ArrowDown}', 'This case'],
    ['ArrowLeft wraps from the first', [12], 'case', '{ArrowLeft}', 'Across the portfolio'],
    ['ArrowUp moves back', [12], 'docs', '{ArrowUp}', 'This case'],
    ['the arrows skip documents while none is pinned', [], 'case', '{ArrowRight}', 'Across the portfolio'],
    ['End goes to the last', [12], 'case', '{End}', 'Across the portfolio'],
    ['Home goes to the first', [12], 'portfolio', '{Home}', 'This case'],
  ])('%s, selecting and focusing the option', async (_, pinned, start, key, expected) => {
    render(<Harness documentIds={pinned} start={start} />);
    await expand();
    checked().focus();
    await userEvent.keyboard(key);
    expect(checked()).toHaveTextContent(expected);
    expect(checked()).toHaveFocus();
    expect(checked().tabIndex).toBe(0);
  });

  it('disables the documents while none is pinned, saying where to pin them', async () => {
    render(<Harness documentIds={[]} />);
    await expand();
    const docs = screen.getByRole('radio', { name: 'Selected documents' });
    expect(docs).toBeDisabled();
    expect(docs).toHaveAccessibleDescription('Pin documents from the Documents tab first');
  });

  it('lists the documents in scope with their remove buttons, and warns across the portfolio', async () => {
    const onRemove = vi.fn();
    render(<Harness start="docs" onRemove={onRemove} />);
    expect(toggle()).toHaveTextContent('2 selected documents');
    await userEvent.click(screen.getByRole('button', { name: 'Remove document 9 from scope' }));
    expect(onRemove).toHaveBeenCalledWith(9);
    await expand();
    await userEvent.click(screen.getByRole('radio', { name: 'Across the portfolio' }));
    expect(toggle()).toHaveTextContent('Across the portfolio');
    expect(
      screen.getByText('Answers will draw on the whole portfolio, not just this case.'),
    ).toBeInTheDocument();
    expect(screen.queryByRole('list', { name: 'Documents in scope' })).toBeNull();
  });

  it('offers only the portfolio without a case, with no warning', async () => {
    render(<Harness caseId={null} documentIds={[]} start="portfolio" />);
    await expand();
    expect(radios().map((r) => r.textContent)).toEqual(['Across the portfolio']);
    expect(screen.queryByText(/not just this case/)).toBeNull();
  });
});
