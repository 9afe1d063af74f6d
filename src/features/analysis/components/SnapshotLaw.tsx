import { currentLawLine, lawEntries, type LawEntry, type SealedSnapshot, type SourceLink } from '../snapshot';
import { CHIP, CHIP_TONES, SECTION_HEADING } from './tones';

/** A web address opens in a new browsing context with no referrer; any other shows as text. */
function SourceLinkText({ link }: { link: SourceLink }) {
  if (!link.href) return <span>{link.label}</span>;
  return (
    <a
      href={link.href}
      target="_blank"
      rel="noopener noreferrer"
      className="text-accent underline-offset-2 hover:underline"
    >
      {link.label}
    </a>
  );
}

function LawSourceText({ entry }: { entry: LawEntry }) {
  const { source } = entry;
  if (source.kind === 'available') return source.link && <SourceLinkText link={source.link} />;
  if (source.kind === 'other') return <span>{source.status}</span>;
  if (source.kind === 'none') return null;
  return (
    <>
      <span className={`${CHIP} ${CHIP_TONES.warning}`}>Official source gap</span>
      <span>
        {source.reason}
        {source.checkedAt && ` · checked ${source.checkedAt}`}
      </span>
      {source.catalog && <SourceLinkText link={source.catalog} />}
    </>
  );
}

/** The authorities the memo's law rests on, and how current that law is known to be. */
export function SnapshotLaw({ snapshot }: { snapshot: SealedSnapshot }) {
  const entries = lawEntries(snapshot);
  return (
    <section aria-label="Law" className="flex flex-col gap-1.5">
      <h3 className={SECTION_HEADING}>Law</h3>
      {entries.length === 0 ? (
        <p className="text-meta text-kes-muted">No authority references in this snapshot.</p>
      ) : (
        <ul className="flex flex-col gap-1">
          {entries.map((entry) => (
            <li key={entry.key} className="flex flex-wrap items-center gap-2 text-meta text-kes-ink">
              <span>{entry.name}</span>
              <LawSourceText entry={entry} />
            </li>
          ))}
        </ul>
      )}
      <p className="text-small text-kes-muted">
        {currentLawLine(snapshot.memo_projection?.law?.current_law_status)}
      </p>
    </section>
  );
}
