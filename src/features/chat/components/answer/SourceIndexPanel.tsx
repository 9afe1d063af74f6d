import { useEffect, useMemo, useRef, useState } from 'react';
import { IconSet } from '../../../../components/icons';
import {
  assertionText,
  citationKey,
  citationNeedsReview,
  normalizeWhitespace,
  traceStatusExplanation,
  traceStatusLabel,
  traceTone,
  typeLabel,
  type EvidenceCitation,
} from '../../../documents';
import { ExhibitToggle } from '../../../exhibits/components';
import {
  BORDER_BY_TONE,
  citationMetaLine,
  groupByDocument,
  passagePreview,
  sourceDocumentName,
  sourceSummaryText,
  uniqueCitations,
  type SourceGroup,
} from '../../sourceIndex';
import type { DocClickHandler } from './CitedMarkdown';

export interface SourceIndexPanelProps {
  citations?: readonly EvidenceCitation[] | null;
  onDocClick: DocClickHandler;
  defaultOpen?: boolean;
  focusedCitationKey?: string;
  caseId?: number | null;
}

function borderOf(citation: EvidenceCitation): string {
  if (citationNeedsReview(citation)) return 'border-l-partial';
  return BORDER_BY_TONE[traceTone(citation)] ?? 'border-l-ink-slash';
}

function FocusedDetail({ citation }: { citation: EvidenceCitation }) {
  const claim = normalizeWhitespace(assertionText(citation));
  const preview = passagePreview(citation);
  return (
    <span className="mt-1 flex flex-col gap-0.5 text-mono-xs text-kes-ink">
      <span>
        {claim ? (
          <>
            <span className="font-medium">Checked claim:</span> {claim}
          </>
        ) : (
          <>
            <span className="font-medium">Claim not shown:</span> No claim text captured for this source.
          </>
        )}
      </span>
      <span className="text-kes-muted">{traceStatusExplanation(citation)}</span>
      {preview?.kind === 'quote' && <span className="italic">“{preview.text}”</span>}
      {preview?.kind === 'hidden' && (
        <span className="text-kes-muted">
          Passage preview hidden: {preview.reason}; open the source to verify the locator.
        </span>
      )}
    </span>
  );
}

interface GroupProps {
  group: SourceGroup;
  visible: EvidenceCitation[];
  focusedKey: string;
  caseId: number | null;
  onHeading: () => void;
  onCitation: (citation: EvidenceCitation) => void;
}

function SourceGroupBlock({ group, visible, focusedKey, caseId, onHeading, onCitation }: GroupProps) {
  const { first, docId } = group;
  const meta = [
    `#${docId}`,
    first.document_type ? typeLabel(first.document_type) : '',
    first.document_date ?? '',
  ]
    .filter(Boolean)
    .join(' · ');
  return (
    <li className="flex flex-col gap-1">
      <div className="flex items-start gap-1">
        <button
          type="button"
          onClick={onHeading}
          className="min-w-0 flex-1 rounded px-1 text-left hover:bg-bg-hover"
        >
          <span className="block truncate text-meta font-medium text-kes-ink">
            {sourceDocumentName(first, docId)}
          </span>
          <span className="block text-caption text-kes-muted">{meta}</span>
        </button>
        {caseId !== null && <ExhibitToggle caseId={caseId} docId={Number(docId)} />}
      </div>
      <ul className="flex flex-col gap-1 pl-1">
        {visible.map((citation) => {
          const key = citationKey(citation);
          const focused = key === focusedKey;
          return (
            <li key={key}>
              <button
                type="button"
                data-citation-key={key}
                data-focused={focused ? 'true' : undefined}
                onClick={() => onCitation(citation)}
                className={`w-full rounded-r border-l-2 px-2 py-1 text-left ${borderOf(citation)} ${focused ? 'bg-accent-faint' : 'hover:bg-bg-hover'}`}
              >
                <span className="block text-small text-kes-ink">{traceStatusLabel(citation)}</span>
                <span className="block text-caption text-kes-muted">{citationMetaLine(citation)}</span>
                {focused && <FocusedDetail citation={citation} />}
              </button>
            </li>
          );
        })}
      </ul>
    </li>
  );
}

/** The evidence of one answer, grouped by document, with its trace quality. */
export function SourceIndexPanel({
  citations = [],
  onDocClick,
  defaultOpen = true,
  focusedCitationKey = '',
  caseId = null,
}: SourceIndexPanelProps) {
  const [open, setOpen] = useState(defaultOpen);
  const [reviewOnly, setReviewOnly] = useState(false);
  const [clickedKey, setClickedKey] = useState('');
  const body = useRef<HTMLDivElement>(null);

  const unique = useMemo(() => uniqueCitations(citations), [citations]);
  const groups = useMemo(() => groupByDocument(unique), [unique]);
  const reviewCount = unique.filter(citationNeedsReview).length;
  const shown = (citation: EvidenceCitation) => !reviewOnly || citationNeedsReview(citation);
  const visibleKeys = unique.filter(shown).map(citationKey);

  // A citation focused from outside (a chip) opens the panel on it, restriction lifted.
  const [arrivedKey, setArrivedKey] = useState('');
  if (arrivedKey !== focusedCitationKey) {
    setArrivedKey(focusedCitationKey);
    if (focusedCitationKey) {
      setOpen(true);
      setReviewOnly(false);
      setClickedKey(focusedCitationKey);
    }
  }
  useEffect(() => {
    if (!focusedCitationKey) return;
    const frame = requestAnimationFrame(() => {
      const target = Array.from(
        body.current?.querySelectorAll<HTMLElement>('[data-citation-key]') ?? [],
      ).find((el) => el.dataset.citationKey === focusedCitationKey);
      target?.scrollIntoView?.({ block: 'nearest', behavior: 'smooth' });
    });
    return () => cancelAnimationFrame(frame);
  }, [focusedCitationKey]);

  if (unique.length === 0) return null;
  // A clicked citation that is no longer listed gives the focus back.
  const clicked = visibleKeys.includes(clickedKey) ? clickedKey : '';
  const focusedKey = clicked || focusedCitationKey || visibleKeys[0] || '';

  const openCitation = (citation: EvidenceCitation) => {
    setClickedKey(citationKey(citation));
    onDocClick(Number(citationKey(citation).split(':')[0]), citation);
  };

  return (
    <section
      aria-label="Source index"
      data-source-index=""
      data-open={open || undefined}
      className="flex min-h-0 flex-col rounded-md border border-kes-border-subtle bg-kes-surface"
    >
      <div className="flex shrink-0 items-center gap-2 px-2 py-1.5">
        <button
          type="button"
          aria-expanded={open}
          onClick={() => setOpen((o) => !o)}
          className="flex min-w-0 flex-1 items-center gap-1 text-left text-small text-kes-ink"
        >
          <IconSet.ChevronRight
            aria-hidden="true"
            className={`h-3.5 w-3.5 shrink-0 transition-transform ${open ? 'rotate-90' : ''}`}
          />
          <span className="font-medium">Source Index · {unique.length}</span>
          <span className="truncate text-kes-muted">{sourceSummaryText(unique)}</span>
        </button>
        {reviewCount > 0 && (
          <button
            type="button"
            aria-pressed={reviewOnly}
            onClick={() => {
              setReviewOnly((on) => !on);
              setOpen(true);
            }}
            className="shrink-0 rounded-full border border-partial px-2 py-0.5 text-caption text-partial aria-pressed:bg-partial aria-pressed:text-ink-fill-foreground"
          >
            {reviewCount} need review
          </button>
        )}
      </div>
      {open && (
        <div
          ref={body}
          className="max-h-72 min-h-0 overflow-y-auto border-t border-kes-border-subtle px-2 py-2"
        >
          <ul className="flex flex-col gap-2">
            {groups.map((group) => {
              const visible = group.citations.filter(shown);
              if (visible.length === 0) return null;
              return (
                <SourceGroupBlock
                  key={group.docId}
                  group={group}
                  visible={visible}
                  focusedKey={focusedKey}
                  caseId={caseId}
                  onHeading={() => onDocClick(Number(group.docId), group.first)}
                  onCitation={openCitation}
                />
              );
            })}
          </ul>
        </div>
      )}
    </section>
  );
}
