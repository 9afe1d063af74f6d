import { render, screen } from '@testing-library/react';
import userEventLib from '@testing-library/user-event';

// Keys go in without a pause between them: the tests wait on what the page shows, not on time.
const userEvent = userEventLib.setup({ delay: null });
import { useChatStore } from '../store';
import { ChatComposer } from './ChatComposer';

vi.mock('./silos/SiloPicker', () => ({ SiloPicker: () => null }));

const store = () => useChatStore.getState();
const input = () => screen.getByRole('textbox', { name: 'Question for Ask Velbrook' });

function show(props: Partial<Parameters<typeof ChatComposer>[0]> = {}) {
  const onSend = vi.fn();
  const onStop = vi.fn();
  const view = render(<ChatComposer onSend={onSend} onStop={onStop} draftKey="case:7" compact {...props} />);
  return { onSend, onStop, ...view };
}

beforeEach(() => useChatStore.setState(useChatStore.getInitialState(), true));

describe('the composer', () => {
  it('sends the trimmed draft with Enter in the chosen mode, and empties the draft', async () => {
    const { onSend } = show();
    await userEvent.click(screen.getByRole('button', { name: 'Full' }));
    await userEvent.type(input(), '  Who is the owner?  {Enter}');
    expect(onSend).toHaveBeenCalledWith('Who is the owner?', 'full');
    expect(input()).toHaveValue('');
    expect(store().drafts['case:7']).toBe('');
  });

  it.each([
    ['Shift+Enter breaks the line', 'First{Shift>}{Enter}{/Shift}second', 'First\nsecond'],
    ['Enter with only spaces sends nothing', '   {Enter}', '   '],
  ])('%s', async (_, typed, kept) => {
    const { onSend } = show();
    await userEvent.type(input(), typed);
    expect(onSend).not.toHaveBeenCalled();
    expect(input()).toHaveValue(kept);
  });

  it('keeps each draft under its key for the life of the page', async () => {
    const first = show();
    await userEvent.type(input(), 'Half a question');
    first.unmount();
    const other = show({ draftKey: 'portfolio' });
    expect(input()).toHaveValue('');
    other.unmount();
    show();
    expect(input()).toHaveValue('Half a question');
  });

  it('sends nothing while an answer streams, offers Stop instead, and Escape stops', async () => {
    store().startStreaming();
    const { onSend, onStop } = show();
    await userEvent.type(input(), 'Next question{Enter}');
    expect(onSend).not.toHaveBeenCalled();
    await userEvent.keyboard('{Escape}');
    expect(onStop).toHaveBeenCalledTimes(1);
    await userEvent.click(screen.getByRole('button', { name: 'Stop' }));
    expect(onStop).toHaveBeenCalledTimes(2);
    expect(screen.queryByRole('button', { name: 'Send' })).toBeNull();
  });

  it('starts in the targeted mode each time it is shown, with the page’s placeholder when not compact', async () => {
    const first = show();
    await userEvent.click(screen.getByRole('button', { name: 'Full' }));
    first.unmount();
    show({ compact: false, draftKey: undefined });
    expect(screen.getByRole('button', { name: 'Targeted' })).toHaveAttribute('aria-pressed', 'true');
    expect(screen.getByRole('button', { name: 'Targeted' })).toHaveAttribute(
      'title',
      'Direct answer with the key support.',
    );
    expect(input()).toHaveAttribute('placeholder', 'Ask across cases…');
    await userEvent.type(input(), 'q');
    expect(store().drafts.global).toBe('q');
  });
});
