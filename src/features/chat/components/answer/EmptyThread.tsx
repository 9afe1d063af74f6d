import { STARTER_PROMPTS } from '../../answerView';

export function EmptyThread({ compact, onFollowUp }: { compact: boolean; onFollowUp: (q: string) => void }) {
  return (
    <div className="flex flex-1 flex-col items-center justify-center gap-2 p-6 text-center">
      <h2 className="text-lead font-semibold text-kes-ink">Kestrin Intelligence.</h2>
      <p className="text-meta text-kes-muted">
        {compact ? 'Ask about this case file' : 'Open a case or ask across the portfolio'}
      </p>
      {compact && (
        <div className="mt-2 flex flex-wrap justify-center gap-1.5">
          {STARTER_PROMPTS.map((prompt) => (
            <button
              key={prompt}
              type="button"
              onClick={() => onFollowUp(prompt)}
              className="rounded-full border border-kes-border px-3 py-1 text-small text-kes-ink hover:bg-bg-hover"
            >
              {prompt}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
