import { Fragment } from 'react';
import { IconSet } from '../../../components/icons';

export const PIPELINE_STEPS = Object.freeze([
  { label: 'Upload', description: 'Document attached to the case file', icon: IconSet.Upload },
  { label: 'OCR', description: 'Text extracted from scans & images', icon: IconSet.ScanText },
  { label: 'Classification', description: 'Document type identified', icon: IconSet.Tags },
  { label: 'Extraction', description: 'Key facts pulled from the text', icon: IconSet.FileSearch },
  { label: 'Intelligence refresh', description: 'Case intelligence updated', icon: IconSet.Sparkles },
] as const);

/** "What happens to each document": the five steps joined by arrows. */
export function PipelineSteps() {
  return (
    <section
      aria-label="What happens to each document"
      className="rounded-xl border border-kes-border-subtle bg-kes-surface p-4"
    >
      <h3 className="mb-3 text-ui font-semibold text-kes-ink">What happens to each document</h3>
      <ol className="flex flex-wrap items-start gap-2">
        {PIPELINE_STEPS.map(({ label, description, icon: Icon }, index) => (
          <Fragment key={label}>
            {index > 0 && (
              <li aria-hidden="true" className="self-center text-kes-faint">
                <IconSet.ArrowRight className="h-4 w-4" />
              </li>
            )}
            <li className="flex w-32 flex-col items-center gap-1 text-center">
              <span className="flex h-8 w-8 items-center justify-center rounded-full bg-kes-accent-soft text-kes-accent">
                <Icon aria-hidden="true" className="h-4 w-4" />
              </span>
              <span className="text-meta font-medium text-kes-ink">{label}</span>
              <span className="text-mono-xs text-kes-muted">{description}</span>
            </li>
          </Fragment>
        ))}
      </ol>
    </section>
  );
}
