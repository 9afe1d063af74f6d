import { act, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { fakeViewerClient, type FakeViewerClient } from '../../../test/fakeViewerClient';
import { QueryWrapper } from '../../../test/queryWrapper';
import { typeLabel } from '../taxonomy';
import { ClassificationSummary } from './ClassificationSummary';

let fake: FakeViewerClient;
let readOnly = false;
vi.mock('../api', async (original) => ({
  ...(await original<typeof import('../api')>()),
  createViewerHttpClient: () => fake.client,
}));
vi.mock('../../auth', () => ({ useAccessRole: () => ({ readOnly, roleLoading: false }) }));
const toasts = vi.hoisted(() => [] as [string, string, string | undefined][]);
vi.mock('../../../components/toast', () => ({
  showToast: (variant: string, title: string, options: { description?: string } = {}) =>
    toasts.push([variant, title, options.description]),
}));

const TYPE_URL = '/api/pipeline/document/7/type';

beforeEach(() => {
  fake = fakeViewerClient();
  readOnly = false;
  toasts.length = 0;
});

function show(currentType = 'verified_complaint', onCorrected = vi.fn()) {
  render(
    <ClassificationSummary
      documentId={7}
      currentType={currentType}
      confidence={0.91}
      method="llm"
      alternatives={[{ document_type: 'verified_answer', confidence: 0.4 }]}
      onCorrected={onCorrected}
    />,
    { wrapper: QueryWrapper },
  );
  return onCorrected;
}

const corrector = () => screen.queryByRole('dialog', { name: 'Correct document type' });

describe('the classification summary', () => {
  it('shows the type with its family and badges, and no corrector to a read-only user', () => {
    readOnly = true;
    show();
    expect(screen.getByText(typeLabel('verified_complaint'))).toBeInTheDocument();
    expect(screen.getByText('91%')).toBeInTheDocument();
    expect(screen.getByText('LLM')).toHaveAttribute('title', 'Classification method: llm');
    expect(screen.queryByRole('button', { name: 'Correct type' })).toBeNull();
  });

  it('corrects the type from the keyboard once, however often Enter is pressed, and shows the confirmed type', async () => {
    const user = userEvent.setup();
    const onCorrected = show();
    const toggle = screen.getByRole('button', { name: 'Correct type' });
    await user.click(toggle);
    expect(toggle).toHaveAttribute('aria-expanded', 'true');
    await user.keyboard('/');
    const search = screen.getByRole('searchbox', { name: 'Search types' });
    expect(search).toHaveFocus();
    await user.keyboard('msj{ArrowDown}{Enter}{Enter}');
    expect(fake.requests.filter((r) => r.url === TYPE_URL)).toHaveLength(1);
    expect(fake.requests[0]!.body).toEqual({ document_type: 'msj_affirmation', source: 'correct' });

    await act(async () =>
      fake.answer(TYPE_URL, 200, { reextraction_scheduled: true, reextraction_runner: 'temporal' }),
    );
    await waitFor(() => expect(corrector()).toBeNull());
    expect(toasts).toEqual([
      ['success', 'Reclassified', `Set to ${typeLabel('msj_affirmation')}. Re-extraction queued (durable).`],
    ]);
    expect(onCorrected).toHaveBeenCalledWith('msj_affirmation');
    // The caller has not passed the new type yet; the line already shows the confirmed one.
    expect(screen.getByText(typeLabel('msj_affirmation'))).toBeInTheDocument();
  });

  it('keeps the corrector open after a failure and tells a detail that is no text as text', async () => {
    const user = userEvent.setup();
    show();
    await user.click(screen.getByRole('button', { name: 'Correct type' }));
    await user.click(screen.getByRole('button', { name: new RegExp(typeLabel('verified_answer')) }));
    await act(async () => fake.fail(TYPE_URL, 422, { detail: [{ msg: 'unknown type' }] }));
    await waitFor(() =>
      expect(toasts).toEqual([['error', 'Could not reclassify', '[{"msg":"unknown type"}]']]),
    );
    expect(corrector()).not.toBeNull();
    expect(screen.getByRole('button', { name: new RegExp(typeLabel('verified_answer')) })).toBeEnabled();
  });

  it('backs out with Escape one level at a time, never letting it reach the page', async () => {
    const user = userEvent.setup();
    const pageEscape = vi.fn();
    document.addEventListener('keydown', pageEscape);
    show();
    await user.click(screen.getByRole('button', { name: 'Correct type' }));
    await user.click(screen.getByRole('button', { name: /^Pick from/ }));
    expect(screen.getByRole('button', { name: 'Back' })).toBeInTheDocument();
    await user.keyboard('{Escape}');
    expect(screen.getByText('Did you mean…')).toBeInTheDocument();
    await user.keyboard('{Escape}');
    expect(corrector()).toBeNull();
    expect(pageEscape.mock.calls.filter(([e]) => (e as KeyboardEvent).key === 'Escape')).toHaveLength(0);
    document.removeEventListener('keydown', pageEscape);
  });

  it('is cancelled by Escape pressed elsewhere on the page while it shows its suggestions', async () => {
    const user = userEvent.setup();
    show();
    await user.click(screen.getByRole('button', { name: 'Correct type' }));
    act(() => document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true })));
    expect(corrector()).toBeNull();
  });

  it.each([
    ['unclassified', false],
    ['verified_complaint', true],
  ])('offers to mark a %s document as uncategorized: %s', async (type, offered) => {
    const user = userEvent.setup();
    show(type);
    await user.click(screen.getByRole('button', { name: 'Correct type' }));
    expect(screen.queryByRole('button', { name: 'Mark as Uncategorized' }) !== null).toBe(offered);
  });
});
