import { render, screen } from '@testing-library/react';
import userEventLib from '@testing-library/user-event';

// Keys go in without a pause between them: the tests wait on what the page shows, not on time.
const userEvent = userEventLib.setup({ delay: null });
import type { CaseRecord } from '../../cases';
import { intelligenceButtonText } from '../intelligence/intelligenceSummary';
import { IntelligencePanel, type IntelligencePanelProps } from './IntelligencePanel';

vi.mock('../../chat/components', () => ({
  SiloPicker: ({ showStatus }: { showStatus?: boolean }) => (showStatus ? <p>silo status</p> : null),
}));

function show(caseData: CaseRecord | null, props: Partial<IntelligencePanelProps> = {}) {
  const handlers = { onOpenDefense: vi.fn(), onUpdate: vi.fn() };
  render(
    <IntelligencePanel
      caseData={caseData}
      busy={false}
      updating={false}
      error={false}
      readOnly={false}
      {...handlers}
      {...props}
    />,
  );
  return handlers;
}

const rows = () =>
  Object.fromEntries(
    Array.from(document.querySelectorAll('dt')).map((dt) => [
      dt.textContent,
      dt.nextElementSibling?.textContent,
    ]),
  );

describe('the intelligence panel', () => {
  it.each<[string, { updating: boolean; busy: boolean; failed: boolean }, string]>([
    ['an update runs', { updating: true, busy: true, failed: true }, 'Updating intelligence…'],
    ['a briefing regenerates', { updating: false, busy: true, failed: true }, 'Case processing in progress'],
    ['the last update did not start', { updating: false, busy: false, failed: true }, 'Retry intelligence'],
    ['it is idle', { updating: false, busy: false, failed: false }, 'Update intelligence'],
  ])('names its button while %s', (_, state, text) => {
    expect(intelligenceButtonText(state)).toBe(text);
  });

  it('says there is none yet, to writers how to get it and to readers only that', () => {
    show({ document_intelligence: { count: null } });
    expect(screen.getByRole('heading', { name: 'No case intelligence yet' })).toBeInTheDocument();
    expect(
      screen.getByText(/Update intelligence after the case has processed documents/),
    ).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Update intelligence' })).toBeEnabled();
    expect(screen.getByText('silo status')).toBeInTheDocument();
  });

  it('gives read-only users no button', () => {
    show({}, { readOnly: true });
    expect(screen.getByText('Nothing has been analyzed for this case yet.')).toBeInTheDocument();
    expect(screen.queryByRole('button')).toBeNull();
  });

  it('shows what the case holds, and opens the defense brief', async () => {
    const { onOpenDefense, onUpdate } = show({
      document_intelligence: { count: 14, last_analyzed_at: '2024-03-05' },
      case_briefing: { briefing_text: 'Brief' },
    });
    expect(rows()).toEqual({
      'Documents analyzed': '14',
      'Defense briefing': 'Available',
      'Last analyzed': new Date(2024, 2, 5).toLocaleDateString(undefined, {
        month: 'short',
        day: 'numeric',
        year: 'numeric',
      }),
    });
    await userEvent.click(screen.getByRole('button', { name: 'Open Defense Brief' }));
    expect(onOpenDefense).toHaveBeenCalled();
    await userEvent.click(screen.getByRole('button', { name: 'Update intelligence' }));
    expect(onUpdate).toHaveBeenCalled();
  });

  it('with a briefing and nothing analysed, offers the brief and leaves out the unknown rows', () => {
    show({ case_briefing: {} });
    expect(rows()).toEqual({ 'Defense briefing': 'Available' });
    expect(screen.getByRole('button', { name: 'Open Defense Brief' })).toBeInTheDocument();
  });

  it('tells a failed update and holds the button while the case is busy', () => {
    show({ document_intelligence: { count: 3 } }, { error: true, busy: true });
    expect(screen.getByRole('alert')).toHaveTextContent(
      'Intelligence could not be updated. Retry when the connection is ready.',
    );
    expect(screen.getByRole('button', { name: 'Case processing in progress' })).toBeDisabled();
    expect(rows()['Defense briefing']).toBe('Not generated');
    expect(screen.queryByRole('button', { name: 'Open Defense Brief' })).toBeNull();
  });
});
