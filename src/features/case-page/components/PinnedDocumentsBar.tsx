import { IconSet } from '../../../components/icons';

export interface PinnedDocumentsBarProps {
  documentIds: readonly number[];
  onRemove: (id: number) => void;
}

export function PinnedDocumentsBar({ documentIds, onRemove }: PinnedDocumentsBarProps) {
  if (documentIds.length === 0) return null;
  return (
    <div className="flex flex-wrap items-center gap-1.5 border-b border-kes-border-subtle px-3 py-2">
      <span className="text-kicker font-medium tracking-wide text-kes-muted uppercase">Pinned</span>
      <ul aria-label="Pinned documents" className="flex flex-wrap gap-1.5">
        {documentIds.map((id) => (
          <li
            key={id}
            className="flex items-center gap-1 rounded-full border border-kes-border-subtle bg-kes-surface py-0.5 pr-1 pl-2 text-caption text-kes-ink"
          >
            Doc #{id}
            <button
              type="button"
              aria-label={`Unpin document ${id}`}
              onClick={() => onRemove(id)}
              className="rounded-full p-0.5 text-kes-muted hover:bg-bg-hover"
            >
              <IconSet.X aria-hidden="true" className="h-3 w-3" />
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}
