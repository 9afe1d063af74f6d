import type { ReprocessState } from '../useReprocess';

export interface ReprocessButtonProps {
  docId: number;
  state: ReprocessState | undefined;
  onReprocess: (id: number) => void;
}

/** Re-runs text recovery and indexing of a document that came back without text. */
export function ReprocessButton({ docId, state, onReprocess }: ReprocessButtonProps) {
  if (state?.phase === 'done')
    return <span className="text-small text-granted">OCR retried ✓ — refresh to see result</span>;
  const working = state?.phase === 'working';
  return (
    <span className="flex items-center gap-1.5">
      <button
        type="button"
        title="Re-run OCR + indexing from the stored file"
        aria-busy={working}
        disabled={working}
        onClick={(event) => {
          event.stopPropagation();
          onReprocess(docId);
        }}
        className="rounded border border-kes-border px-2 py-0.5 text-mono-xs font-medium text-kes-ink hover:bg-bg-hover disabled:opacity-60"
      >
        {working ? 'Reprocessing…' : 'Reprocess'}
      </button>
      {state?.phase === 'error' && (
        <span title={state.reason} className="text-mono-xs text-denied">
          retry failed
        </span>
      )}
    </span>
  );
}
