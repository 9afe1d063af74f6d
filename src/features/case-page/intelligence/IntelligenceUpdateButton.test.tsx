import { fireEvent, render, screen } from '@testing-library/react';
import { IntelligenceUpdateButton } from './IntelligenceUpdateButton';

describe('IntelligenceUpdateButton', () => {
  it.each<[string | null, boolean, 'starts' | 'dismisses' | 'disabled']>([
    [null, false, 'starts'],
    [null, true, 'disabled'],
    ['processing:2', true, 'disabled'],
    ['no_work', false, 'dismisses'],
    // An outcome can be cleared while a briefing regeneration keeps the page busy.
    ['done:3', true, 'dismisses'],
    ['error', true, 'dismisses'],
  ])('with status %j and busy %s it %s', (status, busy, expected) => {
    const onClick = vi.fn();
    const onDismiss = vi.fn();
    render(
      <IntelligenceUpdateButton
        extracting={status?.startsWith('processing') ?? false}
        extractStatus={status}
        disabled={busy}
        onClick={onClick}
        onDismiss={onDismiss}
      />,
    );
    const button = screen.getByRole('button');
    fireEvent.click(button);
    expect(button.hasAttribute('disabled')).toBe(expected === 'disabled');
    expect(onClick).toHaveBeenCalledTimes(expected === 'starts' ? 1 : 0);
    expect(onDismiss).toHaveBeenCalledTimes(expected === 'dismisses' ? 1 : 0);
  });
});
