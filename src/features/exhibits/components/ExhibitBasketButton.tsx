import { lazy, Suspense, useRef, useState } from 'react';
import { IconSet } from '../../../components/icons';
import { useAccessRole } from '../../auth';
import type { CaseDocument } from '../../documents';
import { useExhibitStore } from '../store';

// The basket and its export load when it is first opened, not with the page.
const ExhibitBasketDialog = lazy(() =>
  import('./ExhibitBasketDialog').then((m) => ({ default: m.ExhibitBasketDialog })),
);

export interface ExhibitBasketButtonProps {
  caseId: number | string;
  /** The case's documents, for their names. */
  docs?: readonly CaseDocument[] | null;
}

const NO_DOCS: readonly CaseDocument[] = [];

/** The case's exhibit basket: a count in the tab bar that opens the basket below it. */
export function ExhibitBasketButton({ caseId, docs }: ExhibitBasketButtonProps) {
  const { readOnly } = useAccessRole();
  const count = useExhibitStore((s) => s.baskets[String(caseId)]?.length ?? 0);
  const [open, setOpen] = useState(false);
  const button = useRef<HTMLButtonElement>(null);
  if (readOnly) return null;
  // Focus comes back to the button; its ring only when the basket was closed from the keyboard
  // (an engine otherwise draws one for any focus a script moves).
  const close = (fromKeyboard = false) => {
    setOpen(false);
    button.current?.focus(fromKeyboard ? undefined : ({ focusVisible: false } as FocusOptions));
  };
  return (
    <div className="relative shrink-0">
      <button
        ref={button}
        type="button"
        aria-label={count ? `Exhibits (${count})` : 'Exhibits (empty)'}
        aria-expanded={open}
        onClick={() => (open ? close() : setOpen(true))}
        className="inline-flex items-center gap-1.5 rounded-md px-2.5 py-1.5 text-ui font-medium text-kes-muted hover:bg-bg-hover hover:text-kes-ink aria-expanded:text-kes-ink"
      >
        <IconSet.Bookmark aria-hidden="true" className="h-3.5 w-3.5" />
        Exhibits
        {/* The count is drawn, not written: the label "Exhibits (<n>)" already says it, and the
            button's name then holds all of its text. */}
        {count > 0 && (
          <span
            data-count={count}
            className="rounded-full bg-accent-soft px-1.5 text-caption text-kes-accent before:content-[attr(data-count)]"
          />
        )}
      </button>
      {open && (
        <Suspense fallback={null}>
          <ExhibitBasketDialog caseId={caseId} docs={Array.isArray(docs) ? docs : NO_DOCS} onClose={close} />
        </Suspense>
      )}
    </div>
  );
}
