import type { MouseEvent } from 'react';
import { IconSet } from '../../../components/icons';
import { useAccessRole } from '../../auth';
import { useExhibitStore } from '../store';

export interface ExhibitToggleProps {
  caseId: number | string;
  docId: number | null | undefined;
  className?: string;
}

/** The bookmark that adds a document to its case's exhibit basket, or takes it out. */
export function ExhibitToggle({ caseId, docId, className = '' }: ExhibitToggleProps) {
  const { readOnly } = useAccessRole();
  const inBasket = useExhibitStore((s) => docId != null && (s.baskets[String(caseId)] ?? []).includes(docId));
  const toggleDoc = useExhibitStore((s) => s.toggleDoc);
  if (readOnly || docId === null || docId === undefined) return null;
  const label = inBasket ? 'Remove from exhibits' : 'Add to exhibits';
  const Icon = inBasket ? IconSet.BookmarkCheck : IconSet.Bookmark;
  const click = (event: MouseEvent) => {
    // The row around it opens the document on a click; this one only marks it.
    event.stopPropagation();
    toggleDoc(caseId, docId);
  };
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      aria-pressed={inBasket}
      onClick={click}
      className={`inline-flex shrink-0 items-center justify-center rounded p-1 text-kes-muted hover:bg-bg-hover hover:text-kes-ink aria-pressed:text-kes-accent ${className}`.trim()}
    >
      <Icon aria-hidden="true" className="h-3.5 w-3.5" fill={inBasket ? 'currentColor' : 'none'} />
    </button>
  );
}
