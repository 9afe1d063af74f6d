import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { deferred } from '../../../../test/deferred';
import { QueryWrapper } from '../../../../test/queryWrapper';
import { useChatStore } from '../../store';
import type { Silo } from '../../model';
import { SiloInspector } from './SiloInspector';
import { SiloPicker } from './SiloPicker';
import { SiloScopeBar } from './SiloScopeBar';

const DOCKET: Silo = { slug: 'docket', name: 'Docket', description: 'Court filings', active: true };
const MEDICAL: Silo = { slug: 'medical', name: 'Medical', active: true };
const BILLING: Silo = { slug: 'billing', name: 'Billing', active: false };

const json = (status: number, body: unknown) =>
  Promise.resolve(
    new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } }),
  );
const fetchMock = () => vi.mocked(globalThis.fetch);

beforeEach(() => {
  useChatStore.setState(useChatStore.getInitialState(), true);
  vi.spyOn(globalThis, 'fetch');
});
afterEach(() => vi.restoreAllMocks());

describe('the silo picker', () => {
  it('offers active silos in the composer and every silo in the sidecar section', async () => {
    fetchMock().mockImplementation(() => json(200, { silos: [DOCKET, BILLING] }));
    render(
      <>
        <SiloPicker />
        <SiloPicker showStatus />
      </>,
      { wrapper: QueryWrapper },
    );
    const composer = await screen.findByRole('group', { name: 'Intelligence silos' });
    expect(
      within(composer)
        .getAllByRole('button')
        .map((b) => b.textContent),
    ).toEqual(['Docket']);
    expect(fetchMock()).toHaveBeenCalledTimes(1);
    const section = screen.getByRole('region', { name: 'Intelligence libraries' });
    expect(section).toHaveTextContent('Billing');
    expect(section).toHaveTextContent('Not yet available');
    expect(within(section).getByText('Unavailable')).toBeInTheDocument();
    fireEvent.click(within(composer).getByRole('button', { name: 'Docket' }));
    expect(useChatStore.getState().armedSilos).toEqual(['docket']);
    expect(within(section).getByRole('button', { name: 'Armed for Ask: Docket' })).toHaveAttribute(
      'aria-pressed',
      'true',
    );
  });

  it.each<[string, () => Promise<Response>]>([
    ['an answer without a list', () => json(200, { silos: 'none' })],
    ['a failed answer', () => json(503, { detail: 'down' })],
  ])('after %s shows the error, and fetches again on retry', async (_, answer) => {
    fetchMock()
      .mockImplementationOnce(answer)
      .mockImplementation(() => json(200, { silos: [DOCKET] }));
    render(<SiloPicker showStatus />, { wrapper: QueryWrapper });
    expect(await screen.findByText('Intelligence libraries could not be verified.')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Retry catalog' }));
    expect(await screen.findByRole('button', { name: 'Arm for Ask: Docket' })).toBeInTheDocument();
    expect(fetchMock()).toHaveBeenCalledTimes(2);
  });

  it('takes no answer that arrives after every picker went away', async () => {
    const answer = deferred<Response>();
    fetchMock().mockImplementation(() => answer.promise);
    const picker = render(<SiloPicker showStatus />, { wrapper: QueryWrapper });
    expect(screen.getByText('Loading intelligence libraries…')).toBeInTheDocument();
    picker.unmount();
    await act(async () => answer.resolve(await json(200, { silos: [DOCKET] })));
    expect(useChatStore.getState().availableSilos).toEqual([]);
  });

  it('does not ask again while the store holds silos, and disarms one that became inactive', async () => {
    act(() => {
      useChatStore.getState().setAvailableSilos([DOCKET, MEDICAL]);
      useChatStore.getState().toggleSilo('medical');
    });
    render(<SiloPicker compact />, { wrapper: QueryWrapper });
    expect(screen.getAllByRole('button')).toHaveLength(2);
    expect(fetchMock()).not.toHaveBeenCalled();
    act(() => useChatStore.getState().setAvailableSilos([DOCKET, { ...MEDICAL, active: false }]));
    expect(useChatStore.getState().armedSilos).toEqual([]);
  });
});

describe('the scope bar', () => {
  it.each<[string[], string]>([
    [['docket'], '1 armed silo'],
    [['docket', 'medical', 'ghost'], '2 armed silos'],
  ])('counts armed silos of the registry: %j', (armed, count) => {
    useChatStore.setState({ availableSilos: [DOCKET, MEDICAL], armedSilos: armed });
    render(<SiloScopeBar onInspectSilo={() => {}} scope="case" />);
    expect(screen.getByRole('group', { name: 'Answer scope' })).toHaveTextContent(`Entire Case File`);
    expect(screen.getByText(count)).toBeInTheDocument();
  });

  it.each<[Parameters<typeof SiloScopeBar>[0]['scope'], number[], string]>([
    ['portfolio', [], 'Entire portfolio'],
    ['docs', [4, 9], '2 docs selected'],
    ['docs', [4], '1 doc selected'],
  ])('names the %s scope', (scope, documentIds, chip) => {
    render(<SiloScopeBar onInspectSilo={() => {}} scope={scope} documentIds={documentIds} />);
    expect(screen.getByText(chip)).toBeInTheDocument();
  });
});

describe('the silo inspector', () => {
  const record = {
    documents: [
      { id: 3, filename: 'IME report.pdf', document_type: 'ime_report', document_date: '2024-05-02' },
      { id: 4, filename: 'Complaint.pdf', document_type: 'verified_complaint' },
    ],
    treating_providers: [{ name: 'Dr. Vance', rico_flagged: true }, { name: 'Dr. Ortiz' }],
    case_briefing: { executive_summary: 'Liability turns on the harness.' },
  };

  function inspect(silo: Silo, caseRecord?: unknown) {
    const onOpenDocument = vi.fn();
    render(
      <SiloInspector
        open
        silo={silo}
        caseId={7}
        caseRecord={caseRecord}
        onClose={() => {}}
        onOpenDocument={onOpenDocument}
      />,
      { wrapper: QueryWrapper },
    );
    return onOpenDocument;
  }

  it('reports from the case record: linked documents, flagged providers, the synthesis', async () => {
    fetchMock().mockImplementation(() =>
      json(200, [{ id: 1, directive_type: 'risk', title: 'Check the IME' }]),
    );
    const onOpenDocument = inspect(MEDICAL, record);
    const dialog = screen.getByRole('dialog', { name: 'Medical' });
    expect(dialog).toHaveTextContent('1 docs linked');
    expect(dialog).toHaveTextContent('Dr. Vance');
    expect(dialog).toHaveTextContent('FLAGGED');
    expect(dialog).not.toHaveTextContent('Dr. Ortiz');
    expect(dialog).toHaveTextContent('Liability turns on the harness.');
    fireEvent.click(screen.getByRole('tab', { name: 'Silo Documents (1)' }));
    fireEvent.click(screen.getByRole('button', { name: 'View IME report.pdf' }));
    expect(onOpenDocument).toHaveBeenCalledWith(3, record.documents[0]);
    expect(await screen.findByRole('tab', { name: 'Orvane Directives (1)' })).toBeInTheDocument();
    expect(fetchMock()).toHaveBeenCalledWith(
      expect.stringMatching(/\/api\/admin\/orvane-directives\/7$/),
      expect.anything(),
    );
  });

  it('says nothing about the case without its record, and a failed directives read is no error', async () => {
    fetchMock().mockImplementation(() => json(500, { detail: 'down' }));
    inspect(MEDICAL);
    const dialog = screen.getByRole('dialog', { name: 'Medical' });
    expect(dialog).not.toHaveTextContent('docs linked');
    expect(dialog).not.toHaveTextContent('RICO');
    expect(dialog).not.toHaveTextContent('Provider Risk');
    fireEvent.click(screen.getByRole('tab', { name: /Orvane Directives/ }));
    expect(await screen.findByText('No active directives')).toBeInTheDocument();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('shows no provider block for a silo that does not screen providers', () => {
    fetchMock().mockImplementation(() => json(200, []));
    inspect({ slug: 'billing', name: 'Billing', active: true }, { ...record, treating_providers: [] });
    expect(screen.getByRole('dialog')).not.toHaveTextContent('Provider Risk');
  });

  it('reads the directives again on each opening', async () => {
    fetchMock()
      .mockImplementationOnce(() => json(200, [{ id: 1, title: 'Check the IME' }]))
      .mockImplementationOnce(() => json(500, { detail: 'down' }));
    const inspector = (open: boolean) => (
      <SiloInspector open={open} silo={MEDICAL} caseId={7} onClose={() => {}} onOpenDocument={() => {}} />
    );
    const view = render(inspector(true), { wrapper: QueryWrapper });
    fireEvent.click(screen.getByRole('tab', { name: /Orvane Directives/ }));
    expect(await screen.findByText('Check the IME')).toBeInTheDocument();
    view.rerender(inspector(false));
    view.rerender(inspector(true));
    expect(await screen.findByText('No active directives')).toBeInTheDocument();
    expect(fetchMock()).toHaveBeenCalledTimes(2);
  });

  it('arms its silo and closes only from its close button', () => {
    fetchMock().mockImplementation(() => json(200, []));
    const onClose = vi.fn();
    render(<SiloInspector open silo={DOCKET} onClose={onClose} onOpenDocument={() => {}} />, {
      wrapper: QueryWrapper,
    });
    fireEvent.click(screen.getByRole('button', { name: 'Arm Silo' }));
    expect(useChatStore.getState().armedSilos).toEqual(['docket']);
    expect(screen.getByText('Armed for Ask')).toBeInTheDocument();
    fireEvent.keyDown(screen.getByRole('dialog'), { key: 'Escape' });
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole('button', { name: 'Close silo inspector' }));
    expect(onClose).toHaveBeenCalled();
    expect(fetchMock()).not.toHaveBeenCalled();
  });
});
