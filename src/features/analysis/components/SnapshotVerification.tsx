import { IconSet } from '../../../components/icons';
import { entriesOf, entryText, shortDigest, type SealedSnapshot } from '../snapshot';
import { SECTION_HEADING } from './tones';

const COUNTS = [
  ['validated_edge_count', ' edges'],
  ['validated_fact_ref_count', ' fact refs'],
  ['validated_authority_ref_count', ' authority refs'],
] as const;

/** Whether the memo's citations were checked against its source index. */
export function CitationVerification({ snapshot }: { snapshot: SealedSnapshot }) {
  const validation = snapshot.citation_validation;
  if (!validation || typeof validation !== 'object') return null;
  const valid = validation.valid === true;
  return (
    <section aria-label="Citation verification" className="flex flex-col gap-1">
      <h3 className={SECTION_HEADING}>Citation verification</h3>
      <p className={`flex items-center gap-1 text-meta ${valid ? 'text-granted' : 'text-denied'}`}>
        {valid ? (
          <IconSet.Check aria-hidden="true" className="h-3.5 w-3.5" />
        ) : (
          <IconSet.AlertTriangle aria-hidden="true" className="h-3.5 w-3.5" />
        )}
        {valid ? ' citations validated' : ' citation validation FAILED'}
      </p>
      <p className="flex flex-wrap gap-3 text-small text-kes-muted">
        {COUNTS.map(([field, unit]) => {
          const count = validation[field];
          return typeof count === 'number' ? (
            <span key={field}>
              {count}
              {unit}
            </span>
          ) : null;
        })}
      </p>
      {entriesOf(validation.errors).map((error, index) => (
        <p key={index} className="text-small text-denied">
          {entryText(error, [])}
        </p>
      ))}
    </section>
  );
}

/** The digests that prove which scope, corpus and record the snapshot was built from. */
export function SourceReceipt({ snapshot }: { snapshot: SealedSnapshot }) {
  const receipt = snapshot.memo_projection?.source_receipt;
  if (!receipt || typeof receipt !== 'object') return null;
  const short = [
    { text: `scope ${shortDigest(receipt.scope_digest, 23)}`, full: receipt.scope_digest },
    {
      text: `corpus ${receipt.corpus_version ?? '—'} · ${shortDigest(receipt.corpus_root, 15)}`,
      full: receipt.corpus_root,
    },
    {
      text: `record ${shortDigest(receipt.record_manifest_digest, 23)}`,
      full: receipt.record_manifest_digest,
    },
    { text: `snapshot ${shortDigest(snapshot.snapshot_digest, 23)}`, full: snapshot.snapshot_digest },
  ];
  const exact = [
    ['scope: ', receipt.scope_digest],
    ['corpus root: ', receipt.corpus_root],
    ['record manifest: ', receipt.record_manifest_digest],
    ['snapshot: ', snapshot.snapshot_digest],
  ] as const;
  return (
    <section aria-label="Source receipt" className="flex flex-col gap-1">
      <h3 className={SECTION_HEADING}>Source receipt</h3>
      <p className="flex flex-wrap gap-3 font-mono text-mono-xs text-kes-muted">
        {short.map(({ text, full }) => (
          <span key={text} title={full ?? undefined}>
            {text}
          </span>
        ))}
      </p>
      <details className="text-mono-xs">
        <summary className="cursor-pointer text-kes-muted">Exact digests</summary>
        <dl className="mt-1 flex flex-col gap-0.5 font-mono break-all text-kes-ink">
          {exact.map(([label, value]) => (
            <div key={label}>
              <dt className="inline">{label}</dt>
              <dd className="inline">{value ?? '—'}</dd>
            </div>
          ))}
        </dl>
      </details>
    </section>
  );
}
