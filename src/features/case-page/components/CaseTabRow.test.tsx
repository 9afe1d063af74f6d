import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import type { CaseTab } from '../addressState';
import { CaseTabRow } from './CaseTabRow';

function Row({ onChoose }: { onChoose: (tab: CaseTab) => void }) {
  const [tab, setTab] = useState<CaseTab>('Documents');
  return (
    <>
      <button type="button">before</button>
      <CaseTabRow
        tab={tab}
        onChoose={(next) => {
          onChoose(next);
          setTab(next);
        }}
        ids={{ tab: (name) => `tab-${name}`, panel: 'panel' }}
      />
      <button type="button">after</button>
    </>
  );
}

const tab = (name: string) => screen.getByRole('tab', { name });

describe('the case tabs', () => {
  it('are one tab stop, the open tab, and move focus with the arrows, Home and End', async () => {
    const onChoose = vi.fn();
    const user = userEvent.setup();
    render(<Row onChoose={onChoose} />);
    expect(screen.getByRole('tablist', { name: 'Case tabs' })).toContainElement(tab('Overview'));
    await user.click(screen.getByRole('button', { name: 'before' }));
    await user.tab();
    expect(tab('Documents')).toHaveFocus();
    await user.tab();
    expect(screen.getByRole('button', { name: 'after' })).toHaveFocus();

    await user.tab({ shift: true });
    await user.keyboard('{ArrowRight}');
    expect(tab('Docket')).toHaveFocus();
    await user.keyboard('{End}');
    expect(tab('Coverage')).toHaveFocus();
    await user.keyboard('{ArrowRight}');
    expect(tab('Overview')).toHaveFocus();
    await user.keyboard('{ArrowLeft}{Home}');
    expect(tab('Overview')).toHaveFocus();
    // Moving over the tabs opens none of them; Enter opens the focused one.
    expect(onChoose).not.toHaveBeenCalled();
    await user.keyboard('{ArrowRight}{Enter}');
    expect(onChoose).toHaveBeenCalledWith('Modules');
    expect(tab('Modules')).toHaveAttribute('aria-selected', 'true');
    expect(tab('Modules')).toHaveAttribute('tabindex', '0');
    expect(tab('Documents')).toHaveAttribute('tabindex', '-1');
    expect(tab('Modules')).toHaveAttribute('aria-controls', 'panel');
  });
});
