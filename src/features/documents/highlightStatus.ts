// How the search for a cited passage in a PDF ended, as the citation receipt shows it.

export type HighlightStatusValue =
  'searching' | 'found' | 'skipped' | 'not_aligned' | 'failed' | 'checking' | 'unavailable';

export interface HighlightStatus {
  status: HighlightStatusValue;
  label: string;
}

/** Until the PDF viewer reports: the search has not begun. */
export const HIGHLIGHT_CHECKING: HighlightStatus = Object.freeze({ status: 'checking', label: 'checking' });
/** Documents that are no PDF have no text layer to search. */
export const HIGHLIGHT_UNAVAILABLE: HighlightStatus = Object.freeze({
  status: 'unavailable',
  label: 'not available',
});
