import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { showToast } from '../../../../components/toast';
import { ApiError } from '../../../../lib/api';
import { listUsers } from '../../../admin';
import { useAccessRole, useMe, type MeView } from '../../../auth';
import { correctCaseField, createCaseNote, type CaseRecord } from '../../../cases';
import { stubCaseRead } from '../../../../test/caseReadStub';
import { QueryWrapper } from '../../../../test/queryWrapper';
import { addCaseAssignment, removeCaseAssignment } from '../api';
import { CaseOverview } from './CaseOverview';

vi.mock('../../../../components/toast', () => ({ showToast: vi.fn() }));
vi.mock('../../../thread/components', () => ({ CaseThread: () => <p>Activity Thread</p> }));
vi.mock('../../../auth', async (original) => ({
  ...(await original<typeof import('../../../auth')>()),
  useMe: vi.fn(),
  useAccessRole: vi.fn(),
}));
vi.mock('../../../admin', async (original) => ({
  ...(await original<typeof import('../../../admin')>()),
  listUsers: vi.fn(),
}));
vi.mock('../../../cases', async (original) => ({
  ...(await original<typeof import('../../../cases')>()),
  correctCaseField: vi.fn(),
  createCaseNote: vi.fn(),
}));
vi.mock('../api', async (original) => ({
  ...(await original<typeof import('../api')>()),
  addCaseAssignment: vi.fn(),
  removeCaseAssignment: vi.fn(),
}));

const toast = vi.mocked(showToast);
const correct = vi.mocked(correctCaseField);
const createNote = vi.mocked(createCaseNote);
// The case's assignments as the backend answers them; a rejection is a failed request.
const assignments = vi.fn<(caseId: number) => Promise<unknown>>();
beforeEach(() => stubCaseRead('/assignments', (caseId) => assignments(caseId)));
afterEach(() => vi.unstubAllGlobals());

const record: CaseRecord = {
  case_caption: 'Edwin Rosario v. Atlantic Steel',
  nyscef_index_number: '512345/2025',
  court: 'Westchester Supreme Court',
  county: 'Westchester',
  case_status: 'in_suit',
  notes: [],
};

const dana = { user_id: 'u-attorney', role: 'lead', full_name: 'Dana Okoro', email: 'dana@example.com' };
const marcus = {
  user_id: 'u-attorney2',
  role: 'case_admin',
  full_name: 'Marcus Bell',
  email: 'marcus@example.com',
};

function signedInAs(role: string, id = 'u-attorney') {
  vi.mocked(useMe).mockReturnValue({
    me: { id, role, email: 'x@y.z' },
    isLoading: false,
    error: null,
  } as MeView);
  vi.mocked(useAccessRole).mockReturnValue({
    readOnly: !['admin', 'attorney'].includes(role),
    roleLoading: false,
  });
}

const handlers = { onCorrected: vi.fn(), onNotesCreated: vi.fn(), askKestrin: vi.fn() };

async function overview(c: CaseRecord = record) {
  const view = render(
    <CaseOverview
      c={c}
      caseId={12}
      caption={c.case_caption ?? ''}
      newSince={null}
      onOpenDocuments={() => {}}
      onOpenDoc={() => {}}
      {...handlers}
    />,
    { wrapper: QueryWrapper },
  );
  await screen.findByRole('region', { name: 'Counsel' });
  return view;
}

const counsel = () => within(screen.getByRole('region', { name: 'Counsel' }));
const notes = () => within(screen.getByRole('region', { name: 'Notes' }));

beforeEach(() => {
  signedInAs('attorney');
  toast.mockReset();
  correct.mockReset().mockResolvedValue({});
  createNote.mockReset().mockResolvedValue({ note: {}, replayed: false });
  assignments.mockReset().mockResolvedValue([dana]);
  vi.mocked(addCaseAssignment).mockReset().mockResolvedValue({});
  vi.mocked(removeCaseAssignment).mockReset().mockResolvedValue(null);
  vi.mocked(listUsers)
    .mockReset()
    .mockResolvedValue([
      { id: 'u-attorney', full_name: 'Dana Okoro', is_active: true },
      { id: 'u-viewer', full_name: 'Priya Nair', is_active: true },
      { id: 'u-gone', full_name: 'Left Firm', is_active: false },
    ] as never);
  Object.values(handlers).forEach((h) => h.mockReset());
  localStorage.clear();
});

describe('who may change what', () => {
  it('shows a viewer the facts and the three questions, but no edits, counsel changes or note form', async () => {
    signedInAs('viewer', 'u-viewer');
    await overview();
    expect(screen.queryAllByRole('button', { name: /^Edit / })).toEqual([]);
    const asks = screen.getAllByRole('button', { name: /^Ask Kestrin: / });
    expect(asks).toHaveLength(3);
    ['Defense counsel', 'Case status', 'Last intelligence update'].forEach((label, i) =>
      expect(asks[i]).toHaveAccessibleName(new RegExp(`^Ask Kestrin: ${label}`)),
    );
    expect(counsel().queryByRole('combobox')).toBeNull();
    expect(notes().queryByRole('textbox')).toBeNull();
  });

  it.each<[string, string, object[], boolean]>([
    ['an administrator', 'admin', [dana], true],
    ["the case's own admin", 'attorney', [dana, marcus], true],
    ['an attorney without that assignment', 'attorney', [dana], false],
  ])('lets %s manage counsel: %s', async (_, role, list, manages) => {
    signedInAs(role, role === 'admin' ? 'u-admin' : 'u-attorney2');
    assignments.mockResolvedValue(list as never);
    await overview();
    expect(counsel().queryAllByRole('button', { name: /^Remove / })).toHaveLength(manages ? list.length : 0);
    expect(counsel().queryByRole('combobox', { name: 'Assign someone' }) !== null).toBe(manages);
    await waitFor(() => expect(vi.mocked(listUsers)).toHaveBeenCalledTimes(manages ? 1 : 0));
  });
});

describe('fact corrections', () => {
  const edit = (label: string) => fireEvent.click(screen.getByRole('button', { name: `Edit ${label}` }));
  const field = (label: string) => screen.getByRole('textbox', { name: label });

  it('sends a trimmed correction, says so and refetches; blanks send nothing', async () => {
    await overview();
    edit('Court');
    expect(field('Court')).toHaveValue('Westchester Supreme Court');
    fireEvent.change(field('Court'), { target: { value: '   ' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save Court' }));
    expect(correct).not.toHaveBeenCalled();
    fireEvent.change(field('Court'), { target: { value: '  Bronx Supreme Court ' } });
    fireEvent.keyDown(field('Court'), { key: 'Enter' });
    await waitFor(() => expect(screen.queryByRole('textbox', { name: 'Court' })).toBeNull());
    expect(correct).toHaveBeenCalledWith(12, {
      field: 'court',
      value: 'Bronx Supreme Court',
      source_note: 'header fact card edit',
    });
    expect(toast).toHaveBeenCalledWith('success', 'Court updated');
    expect(handlers.onCorrected).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('textbox', { name: 'Court' })).toBeNull();
  });

  it('keeps the editor open with the typed value when the correction fails', async () => {
    correct.mockRejectedValue(new ApiError('The correction service is not deployed', 404));
    await overview();
    edit('Assigned judge');
    fireEvent.change(field('Assigned judge'), { target: { value: 'Hon. R. Alvarez' } });
    fireEvent.click(screen.getByRole('button', { name: 'Save Assigned judge' }));
    await waitFor(() =>
      expect(toast).toHaveBeenCalledWith(
        'error',
        'Could not update assigned judge: The correction service is not deployed',
      ),
    );
    expect(field('Assigned judge')).toHaveValue('Hon. R. Alvarez');
    expect(handlers.onCorrected).not.toHaveBeenCalled();
  });

  it('offers the eight statuses and an empty choice for the case status, and Cancel leaves it', async () => {
    await overview();
    edit('Case status');
    const choice = screen.getByRole('combobox', { name: 'Case status' });
    expect(
      within(choice)
        .getAllByRole('option')
        .map((o) => o.textContent),
    ).toEqual([
      '—',
      'active',
      'pre_suit',
      'in_suit',
      'trial_ready',
      'settled',
      'dismissed',
      'disposed',
      'verdict',
    ]);
    expect(choice).toHaveValue('in_suit');
    fireEvent.click(screen.getByRole('button', { name: 'Cancel Case status edit' }));
    expect(screen.getByText('In Suit')).toBeInTheDocument();
  });
});

describe('counsel', () => {
  beforeEach(() => signedInAs('admin', 'u-admin'));

  it('adds a chosen user with a role and reloads; offers only active users not yet assigned', async () => {
    await overview();
    const choice = counsel().getByRole('combobox', { name: 'Assign someone' });
    await within(choice).findByRole('option', { name: 'Priya Nair' });
    expect(
      within(choice)
        .getAllByRole('option')
        .map((o) => o.textContent),
    ).toEqual(['Assign someone…', 'Priya Nair']);
    expect(counsel().getByRole('button', { name: 'Add' })).toBeDisabled();
    fireEvent.change(choice, { target: { value: 'u-viewer' } });
    fireEvent.change(counsel().getByRole('combobox', { name: 'Counsel role' }), {
      target: { value: 'lead' },
    });
    assignments.mockResolvedValue([
      dana,
      { user_id: 'u-viewer', role: 'lead', full_name: 'Priya Nair' },
    ] as never);
    fireEvent.click(counsel().getByRole('button', { name: 'Add' }));
    await waitFor(() => expect(counsel().getAllByRole('listitem')).toHaveLength(2));
    expect(addCaseAssignment).toHaveBeenCalledWith(12, { userId: 'u-viewer', role: 'lead' });
    expect(counsel().getByRole('combobox', { name: 'Assign someone' })).toHaveValue('');
  });

  it('removes at once, and a failed removal says why and changes nothing', async () => {
    vi.mocked(removeCaseAssignment).mockRejectedValueOnce(new ApiError('Not assigned to this case', 404));
    await overview();
    fireEvent.click(counsel().getByRole('button', { name: 'Remove Dana Okoro' }));
    await waitFor(() =>
      expect(toast).toHaveBeenCalledWith('error', 'Could not remove: Not assigned to this case'),
    );
    assignments.mockResolvedValue([]);
    await waitFor(() => expect(counsel().getByRole('button', { name: 'Remove Dana Okoro' })).toBeEnabled());
    fireEvent.click(counsel().getByRole('button', { name: 'Remove Dana Okoro' }));
    await counsel().findByText('No one is assigned to this case yet.');
    expect(removeCaseAssignment).toHaveBeenLastCalledWith(12, 'u-attorney');
  });

  it('shows nothing until the first answer, and an empty list after a failure', async () => {
    let fail!: (error: Error) => void;
    assignments.mockReturnValue(new Promise((_, reject) => (fail = reject)));
    render(
      <CaseOverview
        c={record}
        caseId={12}
        caption=""
        newSince={null}
        onOpenDocuments={() => {}}
        onOpenDoc={() => {}}
        {...handlers}
      />,
      { wrapper: QueryWrapper },
    );
    expect(screen.queryByRole('region', { name: 'Counsel' })).toBeNull();
    await act(async () => fail(new Error('Assignments error: 500')));
    await screen.findByRole('region', { name: 'Counsel' });
    expect(counsel().getByText('No one is assigned to this case yet.')).toBeInTheDocument();
  });
});

describe('notes', () => {
  // The Markdown view loads on first use; loaded here first, opening a note waits on no import.
  beforeAll(() => import('../../../../components/MarkdownView'));

  const promoted = {
    id: 3,
    content: 'The **owner** controlled the hoist. See the log.\n\n---\nScope: two cited documents',
    tag: 'strategy',
    author: 'Dana Okoro',
    author_color: 'teal',
    created_at: '2026-11-02T09:00:00Z',
    source_conversation_id: '3f1c2d4e-5a6b-4c7d-8e9f-0a1b2c3d4e5f',
    source_message_id: '9a8b7c6d-5e4f-4a3b-9c2d-1e0f9a8b7c6d',
  };

  it('sends a note without an author as "Unknown", remembers it, and keeps the author field empty', async () => {
    await overview();
    fireEvent.change(notes().getByRole('textbox', { name: 'Add a note' }), {
      target: { value: '  Call the GC  ' },
    });
    fireEvent.change(notes().getByRole('combobox', { name: 'Note tag' }), { target: { value: 'alert' } });
    fireEvent.click(notes().getByRole('button', { name: 'Add' }));
    await waitFor(() => expect(handlers.onNotesCreated).toHaveBeenCalledTimes(1));
    expect(createNote).toHaveBeenCalledWith(12, { content: 'Call the GC', tag: 'alert', author: 'Unknown' });
    expect(localStorage.getItem('kestrin_note_author')).toBe('Unknown');
    expect(notes().getByRole('textbox', { name: 'Note author' })).toHaveValue('');
    expect(notes().getByRole('textbox', { name: 'Add a note' })).toHaveValue('');
    expect(notes().getByRole('combobox', { name: 'Note tag' })).toHaveValue('');
    expect(handlers.onNotesCreated).toHaveBeenCalledTimes(1);
  });

  it('starts with the remembered author and keeps the text when saving fails', async () => {
    localStorage.setItem('kestrin_note_author', 'Dana');
    createNote.mockRejectedValue(new Error('content must be at most 20000 characters'));
    await overview();
    expect(notes().getByRole('textbox', { name: 'Note author' })).toHaveValue('Dana');
    fireEvent.change(notes().getByRole('textbox', { name: 'Add a note' }), {
      target: { value: 'Long note' },
    });
    fireEvent.click(notes().getByRole('button', { name: 'Add' }));
    expect(await notes().findByRole('alert')).toHaveTextContent('content must be at most 20000 characters');
    expect(notes().getByRole('textbox', { name: 'Add a note' })).toHaveValue('Long note');
  });

  it('shows a promoted note closed under its first sentence, and opens it with its scope', async () => {
    const plain = { id: 4, content: 'Plain <b>text</b>', author: null, created_at: '2026-11-01T09:00:00Z' };
    const unscoped = { ...promoted, id: 5, content: 'No footer here.' };
    await overview({ ...record, notes: [promoted, plain, unscoped] });
    const [first, second, third] = notes().getAllByRole('listitem');
    const note = within(first!);
    expect(note.getByText('Promoted from Ask Velbrook')).toBeInTheDocument();
    expect(note.getByText('The owner controlled the hoist.')).toBeInTheDocument();
    expect(note.getByText('Strategy')).toBeInTheDocument();
    fireEvent.click(note.getByRole('button', { name: 'Open note' }));
    expect((await note.findByText('owner')).tagName).toBe('STRONG');
    expect(note.getByText('Promotion scope')).toBeInTheDocument();
    expect(note.getByText('Scope: two cited documents')).toBeInTheDocument();
    expect(within(second!).getByText('Plain <b>text</b>')).toBeInTheDocument();
    expect(within(second!).getByText('Anonymous').parentElement).toHaveTextContent(
      /^Anonymous · 11\/01\/2026$/,
    );
    fireEvent.click(within(third!).getByRole('button', { name: 'Open note' }));
    expect(within(third!).queryByText('Promotion scope')).toBeNull();
  });
});
