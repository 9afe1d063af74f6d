import { disclosureLine, receiptLines } from '../../answerView';
import type { ChatMessage } from '../../model';

/** The warnings, unused-source line and collapsed receipt under one answer. */
export function AnswerNotes({ msg }: { msg: ChatMessage }) {
  const disclosure = disclosureLine(msg.scopeDisclosure);
  const { receipt, sourceHitState } = msg;
  const uncited = sourceHitState === 'uncited';
  const noSources = sourceHitState === 'no_usable_sources';
  if (!receipt && !disclosure && !uncited && !noSources) return null;
  return (
    <div className="mt-1.5 flex flex-col gap-1 text-mono-xs">
      {uncited && (
        <p role="note" className="text-partial">
          No source citations support this answer — verify before relying on it.
        </p>
      )}
      {noSources && (
        <p role="note" className="text-partial">
          No usable sources were available for this scope.
        </p>
      )}
      {disclosure && <p className="text-kes-muted">{disclosure}</p>}
      {receipt && (
        <details className="text-kes-muted">
          <summary className="cursor-pointer select-none">Receipt</summary>
          <ul className="mt-1 font-mono text-caption">
            {receiptLines(receipt).map((line) => (
              <li key={line}>{line}</li>
            ))}
          </ul>
        </details>
      )}
    </div>
  );
}
