// A two-page document whose only passages on injuries stand in the lower half of each page, for
// tests of what a highlight far down a page shows: filed into a case through the control surface
// and pinned, the assistant's answer in full mode cites the two, p.1 and p.2.
export const LOW_PASSAGES_FILENAME = 'Site Inspection Notes.pdf';

/** Asked in full mode with the document pinned, the answer cites both passages. */
export const LOW_PASSAGES_QUESTION = 'What injuries did the claimant suffer?';

export const LOW_QUOTES = [
  'The worker was taken to the hospital, where a fracture of the left wrist was set and a medical follow-up was booked.',
  'Surgery on the wrist followed, and the medical records list the injuries and damages now claimed.',
];

// Numbered lines that speak to nothing the assistant is asked about, filling the upper half.
const filler = (page: number) =>
  Array.from(
    { length: 14 },
    (_, i) =>
      `${i + 1}. Walk-through note ${page}.${i + 1}: the east stair was swept and the gate was closed.`,
  );

export const LOW_PASSAGE_PAGES = LOW_QUOTES.map((quote, i) =>
  [`SITE INSPECTION NOTES, PAGE ${i + 1}`, ...filler(i + 1), `15. ${quote}`].join('\n\n'),
);
