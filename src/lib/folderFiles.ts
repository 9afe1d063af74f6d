// The document files a folder walk keeps, and what it says about the rest: shared by the
// desktop folder ingest and the case submission's folder.

export const INGEST_MIME_BY_EXTENSION: Readonly<Record<string, string>> = Object.freeze({
  '.pdf': 'application/pdf',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
  '.tif': 'image/tiff',
  '.tiff': 'image/tiff',
  '.doc': 'application/msword',
  '.docx': 'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
  '.msg': 'application/vnd.ms-outlook',
});

/** The last "." and what follows it, of the lower-cased name; "" without one. */
export function extensionOf(name: string): string {
  const lower = name.toLowerCase();
  const dot = lower.lastIndexOf('.');
  return dot < 0 ? '' : lower.slice(dot);
}

export interface SkippedFiles {
  /** Names beginning with "." (hidden files and folders, resource-fork companions). */
  hidden: number;
  /** Links, never followed. */
  links: number;
  /** Document files over the upload limit (`limitBytes`), by name. */
  oversized?: string[];
}

function namesText(names: string[]): string {
  const shown = names.slice(0, 3).join(', ');
  return names.length > 3 ? `${shown} and ${names.length - 3} more` : shown;
}

/** What was left out of a folder, for the message line; "" when nothing was. */
export function skippedText({ hidden, links, oversized = [] }: SkippedFiles, limitBytes = 0): string {
  const parts = [
    hidden > 0 ? `${hidden} hidden ${hidden === 1 ? 'item' : 'items'}` : '',
    links > 0 ? `${links} ${links === 1 ? 'link' : 'links'} (not followed)` : '',
    oversized.length > 0
      ? `${oversized.length} ${oversized.length === 1 ? 'file' : 'files'} over ${limitBytes / 1024 / 1024} MB (${namesText(oversized)})`
      : '',
  ].filter(Boolean);
  return parts.length > 0 ? `Skipped ${parts.join(', ')}.` : '';
}
