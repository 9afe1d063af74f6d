// The client's one Markdown presentation: GitHub-flavoured, raw markup shown as text, and only
// relative addresses or those of a few safe schemes kept (the library's own rules for both).
import type { ReactNode } from 'react';
import Markdown, { type Components } from 'react-markdown';
import { Link, useInRouterContext } from 'react-router';
import remarkGfm from 'remark-gfm';

const ABSOLUTE = /^[a-z][a-z0-9+.-]*:/i;

/**
 * A relative link moves within the app, so nothing held in memory (threads, drafts, baskets) is
 * lost to a page load; outside a router it stays a plain link.
 */
function RelativeLink({ href, children }: { href: string; children: ReactNode }) {
  return useInRouterContext() ? <Link to={href}>{children}</Link> : <a href={href}>{children}</a>;
}

// An image is never fetched: a remote one would send data out as soon as the text renders.
// An absolute link opens outside the page, so a click never navigates away from it; a link
// whose address was dropped as unsafe is no link at all (an empty address reloads the page).
const SAFE: Components = {
  img: ({ src, alt }) =>
    typeof src === 'string' && src !== '' ? (
      <a href={src} target="_blank" rel="noopener noreferrer">
        {alt || src}
      </a>
    ) : (
      <span>{alt}</span>
    ),
  a: ({ href, children }) => {
    if (typeof href !== 'string' || href === '') return <a>{children}</a>;
    if (ABSOLUTE.test(href))
      return (
        <a href={href} target="_blank" rel="noopener noreferrer">
          {children}
        </a>
      );
    return href.startsWith('#') ? (
      <a href={href}>{children}</a>
    ) : (
      <RelativeLink href={href}>{children}</RelativeLink>
    );
  },
};

const PROSE =
  'text-ui leading-relaxed text-kes-ink [&_a]:text-kes-accent [&_a]:underline [&_code]:font-mono [&_h1]:font-semibold [&_h2]:font-semibold [&_h3]:font-semibold [&_li]:my-0.5 [&_ol]:list-decimal [&_ol]:pl-5 [&_p]:my-1.5 [&_pre]:overflow-x-auto [&_table]:my-2 [&_td]:border [&_td]:border-kes-border-subtle [&_td]:px-2 [&_th]:border [&_th]:border-kes-border-subtle [&_th]:px-2 [&_ul]:list-disc [&_ul]:pl-5';

export interface MarkdownViewProps {
  children: string;
  /** Element overrides, on top of the safe image and link handling. */
  components?: Components;
  className?: string;
}

export function MarkdownView({ children, components, className = '' }: MarkdownViewProps): ReactNode {
  return (
    <div className={`${PROSE} ${className}`.trim()}>
      <Markdown remarkPlugins={[remarkGfm]} components={{ ...SAFE, ...components }}>
        {children}
      </Markdown>
    </div>
  );
}
