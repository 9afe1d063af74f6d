import { fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { MovablePane, PaneSlot, usePaneHost } from './MovablePane';

function Draft() {
  const [text, setText] = useState('');
  return <textarea aria-label="Draft" value={text} onChange={(e) => setText(e.target.value)} />;
}

/** A layout that shows the pane docked at the side or over the page, like the case sidecar. */
function Layout({ place }: { place: 'side' | 'over' | 'none' }) {
  const host = usePaneHost('pane');
  return (
    <div>
      <aside data-testid="side">{place === 'side' && <PaneSlot host={host} />}</aside>
      <section data-testid="over">{place === 'over' && <PaneSlot host={host} />}</section>
      {place !== 'none' && (
        <MovablePane host={host}>
          <Draft />
        </MovablePane>
      )}
    </div>
  );
}

describe('a pane the layout moves', () => {
  it('keeps its state and its focus from one place to the other', () => {
    const { rerender } = render(<Layout place="side" />);
    const draft = screen.getByRole('textbox', { name: 'Draft' });
    fireEvent.change(draft, { target: { value: 'half a sentence' } });
    draft.focus();

    rerender(<Layout place="over" />);
    expect(screen.getByTestId('over')).toContainElement(draft);
    expect(screen.getByTestId('side')).toBeEmptyDOMElement();
    expect(draft).toHaveValue('half a sentence');
    expect(draft).toHaveFocus();

    rerender(<Layout place="side" />);
    expect(screen.getByTestId('side')).toContainElement(draft);
    expect(draft).toHaveValue('half a sentence');
  });

  it('starts afresh once it has been put away', () => {
    const { rerender } = render(<Layout place="side" />);
    fireEvent.change(screen.getByRole('textbox'), { target: { value: 'gone' } });
    rerender(<Layout place="none" />);
    expect(screen.queryByRole('textbox')).toBeNull();
    rerender(<Layout place="over" />);
    expect(screen.getByRole('textbox')).toHaveValue('');
  });
});
