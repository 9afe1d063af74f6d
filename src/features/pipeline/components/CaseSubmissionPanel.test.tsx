import { act, fireEvent, render, screen } from '@testing-library/react';
import { deferred } from '../../../test/deferred';
import { showToast } from '../../../components/toast';
import type { DesktopApi } from '../../../lib/desktopShell';
import { createSubmission, listSubmissions, submitSubmission, uploadSubmissionFile } from '../api';
import type { CaseSubmission, ManifestEntry } from '../submissions';
import { QueryWrapper } from '../../../test/queryWrapper';
import { CaseSubmissionPanel } from './CaseSubmissionPanel';

vi.mock('../api', async (original) => {
  const actual = await original<typeof import('../api')>();
  const listSubmissions = vi.fn();
  return {
    ...actual,
    createSubmission: vi.fn(),
    uploadSubmissionFile: vi.fn(),
    submitSubmission: vi.fn(),
    listSubmissions,
    // The panel's read goes to the stand-in too.
    submissionsOptions: (visit: number) => ({
      ...actual.submissionsOptions(visit),
      queryFn: () => listSubmissions(),
    }),
  };
});
vi.mock('../../../components/toast', () => ({ showToast: vi.fn() }));

const create = vi.mocked(createSubmission);
const uploadFile = vi.mocked(uploadSubmissionFile);

// A case folder behind a stand-in of the shell's page services: a file is its bytes, a folder an
// object, a link the string "link"; the paths the shell read, in order.
type Tree = { [name: string]: Tree | string | 'link' };
function desktop(tree: Tree, { pick = '/cases/Ruiz' as string | null, refuse = '' } = {}) {
  const node = (path: string) =>
    path
      .slice('/cases/Ruiz'.length)
      .split('/')
      .filter(Boolean)
      .reduce<Tree | string | undefined>((at, part) => (typeof at === 'object' ? at[part] : undefined), tree);
  const reads: string[] = [];
  const api: DesktopApi = {
    dialog: { open: vi.fn(async () => pick) },
    fs: {
      readDir: vi.fn(async (path: string) => {
        if (refuse && path.startsWith(refuse)) throw `forbidden path: ${path}`;
        return Object.entries(node(path) as Tree).map(([name, value]) => ({
          name,
          isDirectory: typeof value === 'object',
          isFile: typeof value === 'string' && value !== 'link',
          isSymlink: value === 'link',
        }));
      }),
      stat: vi.fn(async (path: string) => ({ size: (node(path) as string).length })),
      readFile: vi.fn(async (path: string) => {
        reads.push(path);
        return new TextEncoder().encode(node(path) as string);
      }),
    },
    path: { join: vi.fn(async (...parts: string[]) => parts.join('/')) },
  };
  window.__DESKTOP__ = api;
  return { api, reads };
}

const draft = (manifest: readonly ManifestEntry[]): CaseSubmission => ({
  id: 5,
  case_caption: null,
  manifest: [...manifest],
  file_count: manifest.length,
  total_bytes: manifest.reduce((sum, f) => sum + f.size, 0),
  status: 'draft',
});

const settle = () => act(async () => {});
const choose = () => fireEvent.click(screen.getByRole('button', { name: 'Choose case folder…' }));

beforeEach(() => {
  vi.clearAllMocks();
  vi.mocked(listSubmissions).mockResolvedValue([]);
  vi.mocked(submitSubmission).mockResolvedValue();
  create.mockImplementation(async (_caption, manifest) => draft(manifest));
  uploadFile.mockResolvedValue();
});
afterEach(() => {
  delete window.__DESKTOP__;
});

describe('the case folder in the desktop window', () => {
  it('takes the folder from the shell with its subfolders, says what it left out, and reads each file as it uploads', async () => {
    const { api, reads } = desktop({
      'Incident Report.pdf': '%PDF incident',
      Photos: { 'Walkthrough.mp4': 'video', Site: { 'Model.dwg': 'cad' } },
      '.DS_Store': 'finder',
      'Elsewhere.pdf': 'link',
    });
    render(<CaseSubmissionPanel />, { wrapper: QueryWrapper });
    choose();
    await settle();

    expect(api.dialog!.open).toHaveBeenCalledWith({
      directory: true,
      multiple: false,
      recursive: true,
      title: 'Choose case folder',
    });
    expect(create).toHaveBeenCalledWith('', [
      { name: 'Incident Report.pdf', size: 13, content_type: 'application/pdf' },
      { name: 'Walkthrough.mp4', size: 5, content_type: null },
      { name: 'Model.dwg', size: 3, content_type: null },
    ]);
    expect(screen.getByText('Skipped 1 hidden item, 1 link (not followed).')).toBeInTheDocument();
    expect(reads).toEqual([]);

    fireEvent.click(screen.getByRole('button', { name: 'Upload 3 files' }));
    await settle();
    expect(reads).toEqual([
      '/cases/Ruiz/Incident Report.pdf',
      '/cases/Ruiz/Photos/Walkthrough.mp4',
      '/cases/Ruiz/Photos/Site/Model.dwg',
    ]);
    const sent = uploadFile.mock.calls.map(([id, file]) => [id, file.name, file.type, file.size]);
    expect(sent).toEqual([
      [5, 'Incident Report.pdf', 'application/pdf', 13],
      [5, 'Walkthrough.mp4', '', 5],
      [5, 'Model.dwg', '', 3],
    ]);
    expect(submitSubmission).toHaveBeenCalledWith(5);
    expect(screen.getByRole('status')).toHaveTextContent('Submitted — awaiting review.');
  });

  it.each([
    ['a cancelled dialog', { pick: null }, null],
    [
      'a folder the shell refuses',
      { refuse: '/cases/Ruiz/Photos' },
      'Could not read that folder: forbidden path: /cases/Ruiz/Photos',
    ],
  ])('after %s, sends nothing and can be chosen again', async (_label, shell, toast) => {
    desktop({ 'a.pdf': 'a', Photos: { 'b.jpg': 'b' } }, shell);
    render(<CaseSubmissionPanel />, { wrapper: QueryWrapper });
    choose();
    await settle();
    expect(create).not.toHaveBeenCalled();
    if (toast) expect(showToast).toHaveBeenCalledWith('error', toast);
    else expect(showToast).not.toHaveBeenCalled();
    expect(screen.getByRole('button', { name: 'Choose case folder…' })).toBeEnabled();
  });

  it('outside the window, the button opens the folder input, whose files go as they are', async () => {
    const click = vi.spyOn(HTMLInputElement.prototype, 'click').mockImplementation(() => {});
    render(<CaseSubmissionPanel />, { wrapper: QueryWrapper });
    choose();
    expect(click).toHaveBeenCalledTimes(1);
    const file = new File(['%PDF'], 'Answer.pdf', { type: 'application/pdf' });
    fireEvent.change(screen.getByTestId('submission-folder-input'), { target: { files: [file] } });
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Upload 1 files' }));
    await settle();
    expect(uploadFile).toHaveBeenCalledWith(5, file);
  });
});

describe('the upload', () => {
  it('sends no further file and no submit once the page is left', async () => {
    const first = deferred<void>();
    uploadFile.mockReturnValueOnce(first.promise);
    const view = render(<CaseSubmissionPanel />, { wrapper: QueryWrapper });
    const files = ['a.pdf', 'b.pdf'].map((name) => new File(['%PDF'], name, { type: 'application/pdf' }));
    fireEvent.change(screen.getByTestId('submission-folder-input'), { target: { files } });
    fireEvent.click(await screen.findByRole('button', { name: 'Upload 2 files' }));
    await expect.poll(() => uploadFile.mock.calls.length).toBe(1);
    view.unmount();
    await act(async () => first.resolve());
    expect(uploadFile).toHaveBeenCalledTimes(1);
    expect(submitSubmission).not.toHaveBeenCalled();
    expect(showToast).not.toHaveBeenCalled();
  });
});
