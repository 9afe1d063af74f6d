import {
  Children,
  useLayoutEffect,
  useMemo,
  useRef,
  type ComponentPropsWithoutRef,
  type ReactNode,
} from 'react';
import type { Components, ExtraProps } from 'react-markdown';
import { MarkdownView } from '../../../../components/MarkdownView';
import type { EvidenceCitation } from '../../../documents';
import {
  chipCitation,
  chipLabel,
  chipTooltip,
  citationLookup,
  resolveChip,
  splitMarkers,
  type ChipRef,
} from '../../citations';

export type DocClickHandler = (docId: number, citation: EvidenceCitation) => void;

export interface CitedMarkdownProps {
  content: string;
  citations: readonly EvidenceCitation[] | null | undefined;
  onDocClick: DocClickHandler;
}

const CHIP =
  'mx-0.5 inline-flex items-baseline rounded border border-accent-soft-border bg-accent-faint px-1 font-mono text-caption leading-[1.35] text-kes-accent hover:bg-accent-soft focus-visible:outline-2 focus-visible:outline-kes-accent';

type Wrapped = 'p' | 'li' | 'strong' | 'em';

/** An answer in Markdown, its citation markers turned into chips that open the cited source. */
export function CitedMarkdown({ content, citations, onDocClick }: CitedMarkdownProps) {
  // The overrides stay the same while the citations do, however often the caller re-renders.
  const click = useRef(onDocClick);
  useLayoutEffect(() => {
    click.current = onDocClick;
  });
  const components = useMemo<Components>(() => {
    const lookup = citationLookup(citations);
    const chip = (ref: ChipRef, key: string) => {
      const found = resolveChip(lookup, ref);
      return (
        <button
          key={key}
          type="button"
          className={CHIP}
          title={found ? chipTooltip(found) : undefined}
          data-doc-id={ref.docId}
          onClick={(event) => {
            event.preventDefault();
            click.current(ref.docId, chipCitation(ref, found));
          }}
        >
          {chipLabel(ref)}
        </button>
      );
    };
    const chipText = (text: string, at: number): ReactNode[] =>
      splitMarkers(text).flatMap((piece, p) =>
        'text' in piece
          ? [piece.text]
          : piece.chips.flatMap((ref, c) => [...(c > 0 ? [' '] : []), chip(ref, `${at}-${p}-${c}`)]),
      );
    const wrap = <Tag extends Wrapped>(Tag: Tag) =>
      function WithChips({ node: _node, children, ...props }: ComponentPropsWithoutRef<Tag> & ExtraProps) {
        const parts = Children.toArray(children).flatMap((child, at) =>
          typeof child === 'string' ? chipText(child, at) : [child],
        );
        const Element = Tag as 'p';
        return <Element {...(props as ComponentPropsWithoutRef<'p'>)}>{parts}</Element>;
      };
    return { p: wrap('p'), li: wrap('li'), strong: wrap('strong'), em: wrap('em') };
  }, [citations]);
  return (
    <MarkdownView className="chat-markdown" components={components}>
      {content}
    </MarkdownView>
  );
}
