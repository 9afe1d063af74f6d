import type { DocumentAccess } from '../access';
import { NO_TEXT_AVAILABLE, normalizeContentType } from '../access';
import { useDocumentText } from './useDocumentText';

function OpenInNewTab({ url }: { url: string | null | undefined }) {
  if (!url) return null;
  return (
    <a href={url} target="_blank" rel="noopener noreferrer" className="font-medium text-kes-accent underline">
      {' Open in new tab'}
    </a>
  );
}

/** The document's extracted text, for every type the page cannot show itself. */
export function TextPreview({ access, documentId }: { access: DocumentAccess; documentId: number }) {
  const type = normalizeContentType(access.content_type);
  const load = useDocumentText(documentId);
  if (load.state === 'loading')
    return (
      <p className="p-6 text-ui text-kes-muted" role="status">
        Loading document text...
      </p>
    );
  const text = load.state === 'ready' ? load.text.trim() : '';
  if (!text || text === NO_TEXT_AVAILABLE)
    return (
      <div className="p-6 text-ui text-kes-ink">
        <p>This document type can’t be previewed inline.</p>
        <p className="mt-1 text-kes-muted">
          {'Content-Type: '}
          {type || 'unknown'}
        </p>
        <p className="mt-2">
          <OpenInNewTab url={access.url} />
        </p>
      </div>
    );
  return (
    <article className="p-6" aria-labelledby="document-text-preview">
      <header className="mb-3 flex flex-wrap items-baseline gap-x-3 gap-y-1">
        <h3 id="document-text-preview" className="text-ui font-semibold text-kes-ink">
          Document Text Preview
        </h3>
        {access.filename && <span className="text-small text-kes-muted">{access.filename}</span>}
        <OpenInNewTab url={access.url} />
      </header>
      <pre className="font-sans text-ui leading-relaxed whitespace-pre-wrap text-kes-ink">{text}</pre>
    </article>
  );
}
