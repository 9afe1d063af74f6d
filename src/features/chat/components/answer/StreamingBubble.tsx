import { statusLabel } from '../../answerView';
import type { SiloActivity } from '../../model';
import { SiloActivityLines } from '../silos/SiloActivityLines';
import { StreamingMarkdown } from './StreamingMarkdown';

interface Props {
  text: string;
  status: string | null;
  activity: readonly SiloActivity[];
  width: string;
}

/** The answer in progress: silo lookups, then the streamed text or the progress stage. */
export function StreamingBubble({ text, status, activity, width }: Props) {
  return (
    <div className="flex justify-start">
      <div
        aria-busy="true"
        // A set width: sized to its content, the bubble would measure the whole answer again
        // on every token.
        className={`${width} w-full min-w-0 rounded-lg border border-kes-border-subtle bg-kes-surface px-3 py-2`}
      >
        <SiloActivityLines activity={activity} />
        {text ? (
          <StreamingMarkdown text={text} />
        ) : (
          <p role="status" className="flex items-center gap-2 text-small text-kes-muted">
            <span
              aria-hidden="true"
              className="inline-block h-2 w-2 animate-pulse rounded-full bg-kes-accent"
            />
            {statusLabel(status)}
          </p>
        )}
      </div>
    </div>
  );
}
