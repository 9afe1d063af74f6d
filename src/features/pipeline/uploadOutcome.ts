// What the upload tab's result card says about a batch of upload answers.
import { plural } from '../../lib/format';
import type { UploadResult } from './model';

export const anyStaged = (answers: readonly UploadResult[]) => answers.some((a) => a.status === 'staged');

export function resultHeading(answers: readonly UploadResult[]): string {
  if (anyStaged(answers)) {
    const staged = answers.filter((a) => a.status === 'staged').length;
    const skipped = answers.filter((a) => a.status === 'skipped').length;
    const heading = `${staged} ${plural(staged, 'document')} staged in queue`;
    return skipped > 0 ? `${heading} · ${skipped} skipped (duplicates)` : heading;
  }
  return answers.length === 1 ? 'Document accepted' : `${answers.length} documents accepted`;
}

export interface ResultLine {
  outcome: string;
  /** Drawn amber with an alert: a skip, or a document that needs attention or has no text. */
  warn: boolean;
}

function outcomeText(answer: UploadResult): string {
  if (answer.status === 'skipped') return answer.detail || 'Already on file — skipped';
  if (answer.status === 'staged') return 'Staged — waiting in queue for processing';
  if (answer.extraction_scheduled) return 'Processed · intelligence refresh scheduled';
  if (answer.text_extracted === false) return 'Processed · needs review (no text extracted)';
  return 'Processed';
}

export function resultLine(answer: UploadResult): ResultLine {
  const position = typeof answer.queue_position === 'number' ? ` (position #${answer.queue_position})` : '';
  return {
    outcome: outcomeText(answer) + position,
    warn:
      answer.status === 'skipped' || answer.requires_attention === true || answer.text_extracted === false,
  };
}
