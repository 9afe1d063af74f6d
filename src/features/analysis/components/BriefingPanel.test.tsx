import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useAccessRole } from '../../auth';
import { BriefingPanel } from './BriefingPanel';

vi.mock('../../auth', () => ({ useAccessRole: vi.fn() }));

const signedInAs = (role: 'attorney' | 'viewer') =>
  vi.mocked(useAccessRole).mockReturnValue({ readOnly: role === 'viewer', roleLoading: false });

const BRIEFING = {
  generated_at: '2026-11-02T15:00:00Z',
  briefing_text: [
    'Opening words.',
    '== SECTION 1: **Case** Overview ==',
    'The claimant fell.',
    '== SECTION 2: Damages ==',
    '| Item | Status |',
    '|---|---|',
    '| Specials | Open |',
  ].join('\n'),
};

describe('the briefing', () => {
  it('shows its sections with the first open, and opens and closes any of them', async () => {
    signedInAs('attorney');
    const user = userEvent.setup();
    render(<BriefingPanel briefing={BRIEFING} actionItems={[]} onGenerate={vi.fn()} generating={false} />);
    expect(screen.getByRole('heading', { name: 'Generated briefing · as of Nov 2, 2026' })).toBeTruthy();
    const summary = screen.getByRole('button', { name: 'Summary' });
    const overview = screen.getByRole('button', { name: 'Case Overview' });
    const damages = screen.getByRole('button', { name: 'Damages' });
    expect([summary, overview, damages].map((b) => b.getAttribute('aria-expanded'))).toEqual([
      'true',
      'false',
      'false',
    ]);
    expect(screen.getByText('Opening words.')).toBeTruthy();

    await user.click(damages);
    await user.click(overview);
    expect(screen.getByText('The claimant fell.')).toBeTruthy();
    expect(
      screen.getByText('| Item | Status | | Specials | Open |', {
        normalizer: (t) => t.replace(/\s+/g, ' '),
      }),
    );
    await user.click(summary);
    expect(screen.queryByText('Opening words.')).toBeNull();
    expect(overview.getAttribute('aria-expanded')).toBe('true');
  });

  it('offers a writer to generate a missing briefing, and shows it generating', async () => {
    signedInAs('attorney');
    const onGenerate = vi.fn();
    const user = userEvent.setup();
    const view = render(
      <BriefingPanel briefing={null} actionItems={null} onGenerate={onGenerate} generating={false} />,
    );
    expect(screen.getByText('No briefing generated yet')).toBeTruthy();
    await user.click(screen.getByRole('button', { name: 'Generate Briefing' }));
    expect(onGenerate).toHaveBeenCalledTimes(1);
    view.rerender(<BriefingPanel briefing={null} actionItems={null} onGenerate={onGenerate} generating />);
    expect(screen.getByRole('button', { name: 'Generating…' }).hasAttribute('disabled')).toBe(true);
  });

  it('offers a viewer nothing to generate', () => {
    signedInAs('viewer');
    render(
      <BriefingPanel
        briefing={{ briefing_text: '  ' }}
        actionItems={[]}
        onGenerate={vi.fn()}
        generating={false}
      />,
    );
    expect(screen.getByText('No briefing generated yet')).toBeTruthy();
    expect(screen.queryByRole('button')).toBeNull();
  });
});

describe('the action items', () => {
  it('lists each item in the order received with its deadline, priority and status', () => {
    signedInAs('attorney');
    render(
      <BriefingPanel
        briefing={null}
        actionItems={[
          {
            id: 1,
            action: 'Depose the foreman',
            deadline: '2024-03-05',
            priority: 'urgent',
            status: 'in_progress',
          },
          { action_item_id: 2, action: 'Serve demands', priority: 'low' },
        ]}
        onGenerate={vi.fn()}
        generating={false}
      />,
    );
    const rows = within(screen.getByRole('region', { name: 'Action Items' })).getAllByRole('listitem');
    expect(rows.map((row) => row.textContent)).toEqual([
      'Depose the foremanDue: 03/05/2024urgentin progress',
      'Serve demandslow',
    ]);
  });
});
