import type { EvidenceCitation } from '../../documents';
import {
  authorityName,
  authorityOf,
  confidenceText,
  factCitation,
  factDocumentId,
  factOf,
  factSourceLabel,
  factTriple,
  rationaleOf,
  type ApplicationEdge,
  type SealedFact,
  type SealedSnapshot,
} from '../snapshot';
import { CHIP, CHIP_TONES } from './tones';

export type OpenSource = (documentId: number, citation: EvidenceCitation) => void;

export function SnapshotRationale({ rationale }: { rationale: unknown }) {
  const said = rationaleOf(rationale);
  if (!said) return null;
  if (said.kind === 'retrieval') return <p className="text-small text-kes-muted italic">{said.text}</p>;
  return (
    <p className="text-small text-kes-ink">
      <span className="font-medium">Attorney rationale:</span> {said.text}
    </p>
  );
}

function SealedFactLines({ fact, onOpenSource }: { fact: SealedFact; onOpenSource?: OpenSource }) {
  const documentId = factDocumentId(fact);
  const triple = factTriple(fact);
  return (
    <>
      {fact.verbatim_quote && (
        <blockquote className="text-meta text-kes-ink italic">“{fact.verbatim_quote}”</blockquote>
      )}
      {(triple || fact.review_state) && (
        <p className="text-mono-xs text-kes-muted">
          {triple}
          {triple && fact.review_state && ' · '}
          {fact.review_state && `fact: ${fact.review_state}`}
        </p>
      )}
      {documentId !== null && onOpenSource ? (
        <button
          type="button"
          onClick={() => onOpenSource(documentId, factCitation(fact, documentId))}
          className="self-start font-mono text-mono-xs text-accent underline-offset-2 hover:underline"
        >
          {factSourceLabel(documentId, fact.locator)}
        </button>
      ) : (
        documentId === null && <p className="text-mono-xs text-kes-muted">source recorded, not resolvable</p>
      )}
    </>
  );
}

export interface SnapshotEdgeProps {
  edge: ApplicationEdge;
  snapshot: SealedSnapshot;
  onOpenSource?: OpenSource;
}

/** One proposition of the memo, with the sealed fact and the authorities it rests on. */
export function SnapshotEdge({ edge, snapshot, onOpenSource }: SnapshotEdgeProps) {
  const fact = factOf(snapshot, edge.fact_ref);
  const confidence = confidenceText(edge.confidence);
  const keys = Array.isArray(edge.authority_refs) ? edge.authority_refs.map(String) : [];
  return (
    <li className="flex flex-col gap-1.5 rounded-md border border-kes-border-subtle bg-kes-surface px-3 py-2">
      <p className="text-ui text-kes-ink">{edge.proposition}</p>
      {fact ? (
        <SealedFactLines fact={fact} onOpenSource={onOpenSource} />
      ) : (
        <p className="text-mono-xs text-partial">
          Sealed fact reference {String(edge.fact_ref ?? '—')} is not present in the source index.
        </p>
      )}
      <p className="flex flex-wrap items-center gap-2 text-mono-xs text-kes-muted">
        {edge.direction && <span>{edge.direction}</span>}
        {confidence && <span>{confidence}</span>}
        {keys.map((key) => (
          <span key={key} className={`${CHIP} ${CHIP_TONES.neutral}`}>
            {authorityName(authorityOf(snapshot, key), key)}
          </span>
        ))}
      </p>
      <SnapshotRationale rationale={edge.rationale} />
    </li>
  );
}
