import type { CaseDocument } from '../documents';
import { BADGE_TONES, needsReprocess, statusBadges } from './statusBadges';

const texts = (doc: CaseDocument) => statusBadges(doc).map((b) => b.text);

describe('statusBadges', () => {
  it.each<[string, CaseDocument, string[]]>([
    ['nothing without any of the fields', { document_id: 1, filename: 'a.pdf' }, []],
    [
      'every badge, in order',
      {
        source: 'Manual_Upload',
        classification_method: 'knn',
        lex_subtype: 'ime_report',
        classification_confidence: 0.64,
        confirmed_document_type: 'ime_report',
        operational_state: 'attention_required',
      },
      ['Upload', 'kNN', 'Lex: IME Report', '64%', 'Needs review', '✓ Confirmed', 'Needs attention'],
    ],
    [
      'unknown source and method as they come',
      { source: 'Dropbox', classification_method: 'regex' },
      ['Dropbox', 'regex'],
    ],
    ['a confidence is clamped to 0..100 %', { classification_confidence: 1.7 }, ['100%']],
    [
      'a second-classifier type no family knows needs review',
      { lex_subtype: 'mystery_form' },
      ['Lex: Mystery Form', 'Needs review'],
    ],
    [
      'the flags stand in for an unknown state: intelligence',
      { operational_state: 'done', has_intelligence: true },
      ['Fully processed'],
    ],
    ['chunks only', { has_chunks: true, has_intelligence: false }, ['Chat only']],
    ['text but no chunks', { text_extracted: true, has_chunks: false }, ['Not indexed']],
    ['no text', { text_extracted: false }, ['Needs OCR']],
    ['flags that say nothing', { text_extracted: null, has_chunks: false }, []],
  ])('%s', (_case, doc, expected) => expect(texts(doc)).toEqual(expected));

  it.each([
    [0.69, BADGE_TONES.amber],
    [0.7, BADGE_TONES.neutral],
    [0.849, BADGE_TONES.neutral],
    [0.85, BADGE_TONES.green],
  ])('a confidence of %d has the tone %s', (confidence, tone) => {
    expect(statusBadges({ classification_confidence: confidence })[0]!.className).toBe(tone);
  });

  it('marks the operational state badge with the raw state', () => {
    expect(statusBadges({ operational_state: 'complete' })).toEqual([
      expect.objectContaining({ text: 'Intelligence current', operationalState: 'complete' }),
    ]);
  });
});

describe('needsReprocess', () => {
  it.each<[CaseDocument, boolean]>([
    [{ text_extracted: false }, true],
    [{ text_extracted: false, has_chunks: false, has_intelligence: false }, true],
    [{ text_extracted: false, has_chunks: true }, false],
    [{ text_extracted: false, has_intelligence: true }, false],
    [{ text_extracted: null }, false],
    [{}, false],
  ])('%j → %s', (doc, expected) => expect(needsReprocess(doc)).toBe(expected));
});
