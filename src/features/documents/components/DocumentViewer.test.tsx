import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { API_BASE } from '../../../lib/api';
import { fakeViewerClient, type FakeViewerClient } from '../../../test/fakeViewerClient';
import { QueryWrapper } from '../../../test/queryWrapper';
import type { EvidenceCitation } from '../evidence';
import { DocumentViewer } from './DocumentViewer';

let fake: FakeViewerClient;
vi.mock('../api', async (original) => ({
  ...(await original<typeof import('../api')>()),
  createViewerHttpClient: () => fake.client,
}));
// The PDF renderer is not loaded into the test DOM.
vi.mock('./pdfViewerChunk', () => ({
  preloadPdfViewer: () => undefined,
  loadedPdfViewer: () => null,
  loadPdfViewer: () => new Promise(() => {}),
}));
vi.mock('../../../components/toast', () => ({ showToast: vi.fn() }));
vi.mock('../../../lib/telemetry', async (original) => ({
  ...(await original<typeof import('../../../lib/telemetry')>()),
  perfMark: vi.fn(() => null),
}));

const ADDRESS = '/api/pipeline/document/7/url';
const CONTENT = `${API_BASE.replace(/\/+$/, '')}/api/pipeline/document/7/content`;
const TEXT = '/api/chat/document/7/text';

beforeEach(() => {
  fake = fakeViewerClient();
  URL.createObjectURL = () => 'blob:seven';
  URL.revokeObjectURL = () => undefined;
});

const title = () => document.getElementById('documentviewer-title')!.textContent;
const flush = () => act(() => new Promise((done) => setTimeout(done, 0)));

function panel(citation: EvidenceCitation | null = null, documentId: unknown = 7) {
  const onClose = vi.fn();
  render(
    <DocumentViewer
      mode="panel"
      open
      documentId={documentId}
      evidenceCitation={citation}
      onClose={onClose}
    />,
    { wrapper: QueryWrapper },
  );
  return onClose;
}

describe('the viewer’s frame', () => {
  it('asks nothing for an id that names no document', () => {
    panel(null, 'seven');
    expect(title()).toBe('Document #—');
    expect(fake.requests).toEqual([]);
  });

  it('is titled by the document until its name is known, then by the name', async () => {
    panel();
    expect(title()).toBe('Document #7');
    expect(screen.getByRole('status')).toHaveTextContent('Loading document…');
    fake.answer(ADDRESS, 200, {
      url: '/api/pipeline/document/7/content',
      content_type: 'image/png',
      filename: 'Site.png',
    });
    await flush();
    fake.answer(CONTENT, 200, new Blob(['png'], { type: 'image/png' }));
    expect(await screen.findByRole('img', { name: 'Site.png' })).toHaveAttribute('src', 'blob:seven');
    expect(title()).toBe('Site.png');
    expect(screen.getByRole('link', { name: /Open/ })).toHaveAttribute('rel', 'noopener noreferrer');
  });

  it('offers a retry after a failure, which loads again', async () => {
    const user = userEvent.setup();
    panel();
    fake.fail(ADDRESS, 403);
    await screen.findByText('Could not load document.');
    expect(title()).toBe('Document unavailable');
    expect(screen.getByText('This document is unavailable.')).toBeInTheDocument();
    await user.click(screen.getByRole('button', { name: 'Retry' }));
    expect(fake.waiting(ADDRESS)).toBeDefined();
  });
});

describe('the preview of what the page cannot show itself', () => {
  it.each<[string, object, { text?: string; fails?: boolean }, string[], boolean]>([
    [
      'a TIFF scan on the content path: its text',
      { url: '/api/pipeline/document/7/content', content_type: 'image/tiff', filename: 'Exhibit.tif' },
      { text: '  EXHIBIT B\nSketch of the platform  ' },
      ['Document Text Preview'],
      false,
    ],
    [
      'a spreadsheet without text: the notice, with no link to open',
      {
        url: '/api/pipeline/document/7/content',
        content_type: 'application/vnd.ms-excel',
        filename: 'x.xls',
      },
      { text: '[No text available]' },
      ['This document type can’t be previewed inline.', 'Content-Type: application/vnd.ms-excel'],
      false,
    ],
    [
      'an outside e-mail whose text fails: the notice, with its link',
      { url: 'https://storage.example/mail.eml', content_type: 'message/rfc822', filename: 'mail.eml' },
      { fails: true },
      ['This document type can’t be previewed inline.', 'Content-Type: message/rfc822'],
      true,
    ],
  ])('%s', async (_what, answer, text, shown, linked) => {
    panel();
    fake.answer(ADDRESS, 200, answer);
    await waitFor(() => expect(fake.waiting(TEXT)).toBeDefined());
    if (text.fails) fake.fail(TEXT, 500);
    else fake.answer(TEXT, 200, { text: text.text });
    for (const words of shown) expect(await screen.findByText(words)).toBeInTheDocument();
    if (text.text && !text.text.startsWith('[')) {
      const pre = document.querySelector('pre')!;
      expect(pre.textContent).toBe('EXHIBIT B\nSketch of the platform');
    }
    expect(screen.queryByRole('link', { name: 'Open in new tab' }) !== null).toBe(linked);
    // Nothing was downloaded for a type that cannot be shown inline.
    expect(fake.requests.some((r) => r.url === CONTENT)).toBe(false);
  });
});

describe('the citation receipt’s place', () => {
  it.each<[string, EvidenceCitation | null, boolean]>([
    ['a quoted passage', { document_id: 7, quote: 'The plank shifted and I went over the edge.' }, true],
    ['a character range alone', { document_id: 7, source_locator: { char_start: 0, char_end: 40 } }, true],
    ['a page alone', { document_id: 7, page: 3 }, false],
    ['no citation', null, false],
  ])('is taken for %s: %s', async (_what, citation, shown) => {
    const user = userEvent.setup();
    panel(citation);
    fake.answer(ADDRESS, 200, { url: 'https://storage.example/p.png', content_type: 'image/png' });
    await screen.findByRole('img');
    const receipt = screen.queryByRole('complementary', { name: 'Citation receipt' });
    expect(receipt !== null).toBe(shown);
    if (!receipt) return;
    expect(fake.requests.filter((r) => r.url === TEXT)).toHaveLength(1);
    // An image has no text layer to highlight in.
    await user.click(screen.getByRole('button', { name: 'Show evidence' }));
    const highlight = screen.getByText('Highlight', { selector: 'dt' });
    expect(highlight.nextElementSibling).toHaveTextContent('not available');
  });
});

function ModalHost({ onClose }: { onClose: () => void }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>
        Open document
      </button>
      <DocumentViewer
        open={open}
        documentId={7}
        onClose={() => {
          onClose();
          setOpen(false);
        }}
      />
    </>
  );
}

describe('the modal viewer', () => {
  it('takes the focus, closes on Escape without letting the key go further, and gives the focus back', async () => {
    const user = userEvent.setup();
    const onClose = vi.fn();
    const further = vi.fn();
    window.addEventListener('keydown', further);
    render(<ModalHost onClose={onClose} />, { wrapper: QueryWrapper });
    const opener = screen.getByRole('button', { name: 'Open document' });
    await user.click(opener);
    const dialog = screen.getByRole('dialog', { name: 'Document #7' });
    expect(dialog).toHaveFocus();
    await user.keyboard('{Escape}');
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(further).not.toHaveBeenCalled();
    await waitFor(() => expect(opener).toHaveFocus());
    window.removeEventListener('keydown', further);
  });

  it('closes on a click on the dim overlay, not on one inside the dialog', async () => {
    const user = userEvent.setup();
    const onClose = vi.fn();
    render(<ModalHost onClose={onClose} />, { wrapper: QueryWrapper });
    await user.click(screen.getByRole('button', { name: 'Open document' }));
    const dialog = screen.getByRole('dialog', { name: 'Document #7' });
    fireEvent.click(dialog);
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(dialog.parentElement!);
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
