import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { fireEvent, render, screen } from '@testing-library/react';
import type { ReactNode } from 'react';
import { ApiError } from '../../../../lib/api';
import { NOTE_AUTHOR_KEY } from '../../../../lib/noteAuthor';
import { useAccessRole } from '../../../auth';
import { correctCaseField, createCaseNote } from '../../../cases';
import { deferred } from '../../../../test/deferred';
import type { ChatMessage } from '../../model';
import { useChatStore } from '../../store';
import { CorrectionProposalCard } from './CorrectionProposalCard';
import { PromoteToCaseFile } from './PromoteToCaseFile';

vi.mock('../../../auth', async (original) => ({
  ...(await original<typeof import('../../../auth')>()),
  useAccessRole: vi.fn(),
}));
vi.mock('../../../cases', async (original) => ({
  ...(await original<typeof import('../../../cases')>()),
  correctCaseField: vi.fn(),
  createCaseNote: vi.fn(),
}));

const correct = vi.mocked(correctCaseField);
const createNote = vi.mocked(createCaseNote);
let client: QueryClient;

function mount(node: ReactNode) {
  client = new QueryClient();
  vi.spyOn(client, 'invalidateQueries');
  return render(<QueryClientProvider client={client}>{node}</QueryClientProvider>);
}

const PROPOSAL = {
  proposal_id: 'cp-7',
  field: 'case_status',
  current_value: 'active',
  corrected_value: 'trial_ready',
  source_document_id: 44,
  source_quote: 'CERTIFICATE OF READINESS FOR TRIAL',
  rationale: 'A note of issue is on file.',
};

/** The proposal as the store holds it, so the card follows its state. */
function ProposalFromStore({ caseId }: { caseId: number | null }) {
  const msg = useChatStore((s) => s.messages.find((m) => m.role === 'proposal'));
  return msg ? <CorrectionProposalCard msg={msg} caseId={caseId} onDocClick={onDocClick} /> : null;
}
const onDocClick = vi.fn();

function propose(
  fields: Record<string, unknown> = {},
  proposedFor: number | null = 7,
  caseId: number | null = 7,
) {
  useChatStore.getState().addCorrectionProposal({ ...PROPOSAL, ...fields }, proposedFor);
  return mount(<ProposalFromStore caseId={caseId} />);
}

beforeEach(() => {
  useChatStore.setState(useChatStore.getInitialState(), true);
  vi.mocked(useAccessRole).mockReturnValue({ readOnly: false, roleLoading: false });
  localStorage.clear();
});
afterEach(() => vi.clearAllMocks());

describe('a correction proposal', () => {
  it('corrects the case it was proposed for and reloads its record', async () => {
    const answer = deferred<unknown>();
    correct.mockReturnValue(answer.promise);
    propose();
    expect(screen.getByText(/Correct case status:/)).toHaveTextContent(
      'Correct case status: active → trial_ready',
    );
    fireEvent.click(screen.getByRole('button', { name: 'Confirm correction' }));
    expect(screen.getByRole('button', { name: 'Confirming…' })).toBeDisabled();
    await expect
      .poll(() => correct.mock.calls)
      .toEqual([
        [
          7,
          {
            field: 'case_status',
            value: 'trial_ready',
            source_document_id: 44,
            source_note: 'CERTIFICATE OF READINESS FOR TRIAL',
          },
        ],
      ]);
    answer.resolve({});
    expect(await screen.findByText('Corrected — case status updated')).toBeInTheDocument();
    expect(client.invalidateQueries).toHaveBeenCalledWith({ queryKey: ['case', '7'] });
  });

  it.each<[string, unknown, string, boolean]>([
    ['a missing service', new ApiError('Not Found', 404), 'Correction service not deployed yet.', false],
    ['a refusal', new ApiError('The field cannot be corrected', 422), 'The field cannot be corrected', true],
    ['a failure without text', new Error(''), 'Correction failed. You can retry.', true],
  ])('after %s shows its text', async (_, failure, text, retry) => {
    correct.mockRejectedValue(failure);
    propose();
    fireEvent.click(screen.getByRole('button', { name: 'Confirm correction' }));
    expect(await screen.findByText(text)).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: 'Retry correction' }) !== null).toBe(retry);
  });

  it.each<[string, Record<string, unknown>, number | null, number | null, string]>([
    [
      'on another case’s panel',
      {},
      7,
      8,
      'This correction was proposed for another case; confirm it from that case.',
    ],
    ['from a question without a case', {}, null, 7, 'Open the case this was proposed for to confirm it.'],
    [
      'for a field outside the known ones',
      { field: 'plaintiff_name' },
      7,
      7,
      'This fact cannot be corrected from the assistant.',
    ],
  ])('is not offered for confirmation %s', (_, fields, proposedFor, caseId, text) => {
    propose(fields, proposedFor, caseId);
    expect(screen.queryByRole('button', { name: 'Confirm correction' })).toBeNull();
    expect(screen.getByText(text)).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss' }));
    expect(screen.getByText('Correction dismissed')).toBeInTheDocument();
    expect(correct).not.toHaveBeenCalled();
  });

  it('hides a long detail behind a toggle and links its source', () => {
    propose({ rationale: 'r'.repeat(100), source_quote: 'q'.repeat(60) });
    expect(screen.queryByText('r'.repeat(100))).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Show detail' }));
    expect(screen.getByText('r'.repeat(100))).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Source: Doc #44' }));
    expect(onDocClick).toHaveBeenCalledWith(44, { document_id: 44 });
  });
});

describe('promotion to the case file', () => {
  const msg: ChatMessage = {
    role: 'assistant',
    id: 'a-1',
    content: 'The ladder slipped.',
    model: 'm1',
    receipt: {
      schema: 'chat_provenance.v1',
      record_type: 'modeled',
      response_scope: 'within_case',
      source_hit_state: 'cited',
      case_id: 12,
      contributing_case_ids: [12],
      effective_document_ids: [9],
      cited_document_ids: [9],
      locators: [],
      answer_sha256: 'ab',
    },
    sourceConversationId: '3f2b8c1e-9d4a-4b7e-8f21-0c6d5e4a3b21',
    sourceMessageId: '7a1c2d3e-4f5a-4b6c-9d7e-8f9a0b1c2d3e',
  };

  it('writes the note with its provenance, signed "Unknown" without a name, and remembers it', async () => {
    createNote.mockResolvedValue({ note: {}, replayed: false });
    mount(<PromoteToCaseFile msg={msg} caseId={12} />);
    fireEvent.click(screen.getByRole('button', { name: 'Promote to case file' }));
    fireEvent.change(screen.getByRole('combobox', { name: 'Note tag' }), { target: { value: 'alert' } });
    fireEvent.click(screen.getByRole('button', { name: 'Promote' }));
    expect(await screen.findByText('Promoted to Case Notes with its provenance record.')).toBeInTheDocument();
    expect(createNote).toHaveBeenCalledWith(12, {
      content: expect.stringMatching(/^The ladder slipped\.\n\n---\n.*\nModel: m1$/s),
      tag: 'alert',
      author: 'Unknown',
      source_conversation_id: msg.sourceConversationId,
      source_message_id: msg.sourceMessageId,
    });
    expect(localStorage.getItem(NOTE_AUTHOR_KEY)).toBe('Unknown');
    expect(client.invalidateQueries).toHaveBeenCalledWith({ queryKey: ['case', '12'] });
  });

  it('fills the stored name, tells a replay, and keeps the form open after a failure', async () => {
    localStorage.setItem(NOTE_AUTHOR_KEY, 'Dana Okoro');
    createNote
      .mockRejectedValueOnce(new Error('Create note error: 500'))
      .mockResolvedValue({ note: {}, replayed: true });
    mount(<PromoteToCaseFile msg={msg} caseId={12} />);
    fireEvent.click(screen.getByRole('button', { name: 'Promote to case file' }));
    expect(screen.getByRole('textbox', { name: 'Promoting attorney name' })).toHaveValue('Dana Okoro');
    fireEvent.click(screen.getByRole('button', { name: 'Promote' }));
    expect(await screen.findByRole('alert')).toHaveTextContent('Create note error: 500');
    fireEvent.click(screen.getByRole('button', { name: 'Promote' }));
    expect(
      await screen.findByText('Already promoted — Case Notes holds the existing record.'),
    ).toBeInTheDocument();
  });

  it.each<[string, number | null, boolean]>([
    ['on another case', 13, false],
    ['without a case', null, false],
    ['for a read-only user', 12, true],
  ])('is not offered %s', (_, caseId, readOnly) => {
    vi.mocked(useAccessRole).mockReturnValue({ readOnly, roleLoading: false });
    mount(<PromoteToCaseFile msg={msg} caseId={caseId} />);
    expect(screen.queryByRole('button', { name: 'Promote to case file' })).toBeNull();
  });
});
