import {
  confidenceBadge,
  correctionFailureText,
  correctionMessage,
  methodBadge,
  searchTypes,
  suggestionsFor,
  TYPE_SEARCH_LIMIT,
} from './classification';
import { typeLabel } from './taxonomy';

describe('badges', () => {
  it.each<[unknown, string | null, string | null]>([
    [0.85, '85%', 'high'],
    [0.849, '85%', 'middle'],
    [0.7, '70%', 'middle'],
    [0.69, '69%', 'low'],
    [1.3, '100%', 'high'],
    [-0.2, '0%', 'low'],
    ['0.9', null, null],
    [Number.NaN, null, null],
    [null, null, null],
  ])('confidence %j shows %j in the %s style', (confidence, text, tone) => {
    const badge = confidenceBadge(confidence);
    expect(badge?.text ?? null).toBe(text);
    expect(badge?.tone ?? null).toBe(tone);
  });

  it.each<[unknown, string | null]>([
    ['rule', 'Rule'],
    ['llm', 'LLM'],
    ['junk_filter', 'Junk filter'],
    ['knn', 'kNN'],
    ['manual', 'manual'],
    ['', null],
    [null, null],
  ])('method %j reads %j', (method, label) => {
    const badge = methodBadge(method);
    expect(badge?.label ?? null).toBe(label);
    if (badge) expect(badge.title).toBe(`Classification method: ${String(method)}`);
  });
});

describe('the corrector’s lists', () => {
  it('suggests other canonical types only, in the order received, at most three', () => {
    expect(
      suggestionsFor(
        [
          { document_type: 'verified_complaint', confidence: 0.9 },
          { document_type: 'motion_for_summary_judgment', confidence: 0.8 },
          { document_type: 'summons_with_notice', confidence: 0.4 },
          { confidence: 0.5 },
          { document_type: 'order' },
          { document_type: 'msj_motion', confidence: 1.7 },
          { document_type: 'ime_report', confidence: 0.2 },
        ],
        'verified_complaint',
      ),
    ).toEqual([
      { type: 'summons_with_notice', confidence: 0.4 },
      { type: 'order', confidence: 0 },
      { type: 'msj_motion', confidence: 1 },
    ]);
    expect(suggestionsFor('not a list', 'order')).toEqual([]);
  });

  it('searches every canonical label, leaving out the current type', () => {
    const msj = searchTypes('  msj ', 'order');
    expect(msj).toHaveLength(9);
    expect(msj.map(typeLabel)).toContain('MSJ Decision');
    expect(searchTypes('msj', 'msj_reply')).not.toContain('msj_reply');
    expect(searchTypes('', 'order')).toEqual([]);
    expect(searchTypes('e', 'order')).toHaveLength(TYPE_SEARCH_LIMIT);
  });
});

describe('what a correction says', () => {
  const label = typeLabel('order');
  it.each<[string, unknown, string]>([
    [
      'rows cleared, nothing scheduled',
      { intelligence_deleted: { facts: 4, events: '1' }, reextraction_scheduled: false },
      `Set to ${label}. 5 derived intelligence rows cleared for rebuild. Re-extraction not scheduled — run Update Intelligence to rebuild.`,
    ],
    [
      'one row cleared, re-extraction queued durably',
      { intelligence_deleted: { facts: 1 }, reextraction_scheduled: true, reextraction_runner: 'temporal' },
      `Set to ${label}. 1 derived intelligence row cleared for rebuild. Re-extraction queued (durable).`,
    ],
    [
      'nothing cleared, re-extraction queued',
      { reextraction_scheduled: true, reextraction_runner: 'cron' },
      `Set to ${label}. Re-extraction queued.`,
    ],
    [
      'counts that are no numbers',
      { intelligence_deleted: { facts: 'many', flag: true, gone: null } },
      `Set to ${label}.`,
    ],
    ['no body', null, `Set to ${label}.`],
  ])('%s', (_what, answer, message) => {
    expect(correctionMessage('order', answer as never)).toBe(message);
  });

  it.each<[unknown, string, string]>([
    ['Type key unknown', 'Request failed', 'Type key unknown'],
    [
      [{ loc: ['body', 'document_type'], msg: 'field required' }],
      'x',
      '[{"loc":["body","document_type"],"msg":"field required"}]',
    ],
    [undefined, 'Request failed with status code 500', 'Request failed with status code 500'],
    [undefined, '', 'Network error'],
  ])('a failure with detail %j and message %j is told as %j', (detail, message, text) => {
    expect(correctionFailureText(detail, message)).toBe(text);
  });
});
