import {
  assertionText,
  citationConfidence,
  citationKey,
  citationNeedsReview,
  citationPage,
  citationPassage,
  citationSummary,
  confidenceText,
  evidenceTraceOf,
  extractionRefs,
  formatPercent,
  isReadableSnippet,
  locatorParts,
  locatorPrecision,
  locatorText,
  modelRunOf,
  normalizeWhitespace,
  snippetQualityReason,
  sourceLocatorOf,
  traceStatusExplanation,
  traceStatusLabel,
  traceStatusOf,
  traceTone,
  type CitationSummary,
  type EvidenceCitation,
} from './evidence';

// Backend JSON is loose; tests feed it the shapes that really arrive.
const cite = (value: unknown) => value as EvidenceCitation;

describe('normalizeWhitespace', () => {
  it.each<[unknown, string]>([
    ['  a \n\t b  ', 'a b'],
    ['\u00a0x\u00a0 y', 'x y'],
    [12, '12'],
    [null, ''],
    [undefined, ''],
    [false, ''],
    [0, ''],
    ['', ''],
  ])('%j gives %j', (value, expected) => {
    expect(normalizeWhitespace(value)).toBe(expected);
  });
});

describe('snippetQualityReason', () => {
  const join = (word: string, separator: string) => Array(16).fill(word).join(separator);
  it.each<[string, unknown, string]>([
    ['23 characters', 'The scaffold collapsed.', 'too short'],
    ['23 characters after normalising', '  The \n scaffold   collapsed.  ', 'too short'],
    ['not text', null, 'too short'],
    ['prose', 'The worker fell from the second level of the scaffold.', ''],
    ['unmapped glyph', 'The worker fell (cid:72) from the scaffold at the site.', 'noisy OCR'],
    ['escape residue', 'The worker fell \\f3 from the scaffold at the site.', 'noisy OCR'],
    ['tilde run', 'Plaintiff ~~ fell from the ladder at the site.', 'noisy OCR'],
    ['replacement character', 'Plaintiff fell \ufffd from the ladder at the site.', 'noisy OCR'],
    ['two header words', 'From: John Smith Subject: site safety meeting notes', 'email header/routing text'],
    [
      'header words in any case',
      'FROM: the site office; CC: the carrier and broker',
      'email header/routing text',
    ],
    ['one header word', 'The letter was sent to: the owner of the building site.', ''],
    [
      'two addresses',
      'Write to a.b@example.com or c@Example.ORG about the scaffold.',
      'email header/routing text',
    ],
    ['one address', 'Please write to a.b@example.com about the scaffold meeting.', ''],
    ['mailto', 'Contact counsel at MAILTO:someone about the scaffold plank.', 'email header/routing text'],
    [
      'short words above 42 percent',
      'of to in at on by it is as or the worker fell from the scaffold plank near the north end',
      'noisy OCR',
    ],
    [
      'short words just above 42 percent',
      'to in at on by it is as or the worker fell from the high scaffold plank near the north end',
      'noisy OCR',
    ],
    [
      'short words below 42 percent',
      'in at on by it is as or the worker then fell from the high scaffold plank near the north end',
      '',
    ],
    ['capitals with symbols', join('ALPHA', ' * '), 'noisy OCR'],
    ['capitals alone', join('ALPHA', ' '), ''],
    ['symbols without capitals', join('alpha', ' * '), ''],
    ['mostly punctuation', 'the ... scaffold ... was ... moved ... to ... the ... site', 'noisy OCR'],
    ['too many odd characters', 'scaffold ***** ladder ***** worker ***** plank', 'noisy OCR'],
    ['no words', '12345 67890 12345 67890 123', 'noisy OCR'],
  ])('%s', (_case, text, reason) => {
    expect(snippetQualityReason(text)).toBe(reason);
    expect(isReadableSnippet(text)).toBe(reason === '');
  });
});

describe('trace status descriptions', () => {
  const traced = (trace_status: unknown, extra: object = {}) =>
    cite({ evidence_trace: { trace_status }, ...extra });
  it.each<[string, EvidenceCitation | null, string, string, string, string]>([
    [
      'chunk_explicit',
      traced('chunk_explicit', { rerank_score: 0.5 }),
      'Cited passage',
      'The answer cited this exact passage.',
      'strong',
      'answer-cited passage',
    ],
    [
      'page_explicit',
      traced('page_explicit'),
      'Cited page',
      'The answer cited this page.',
      'strong',
      'answer-cited page',
    ],
    [
      'repaired_to_chunk with a score',
      traced('repaired_to_chunk', { rerank_score: 0.873 }),
      'Nearest passage match',
      'The locator was repaired to the closest matching passage.',
      'repaired',
      'nearest passage 87%',
    ],
    [
      'repaired_to_chunk without a score',
      traced('repaired_to_chunk'),
      'Nearest passage match',
      'The locator was repaired to the closest matching passage.',
      'repaired',
      'nearest passage',
    ],
    [
      'chunk_missing',
      traced('chunk_missing', { rerank_score: 0.9 }),
      'Needs review',
      'The cited chunk did not resolve and needs review.',
      'weak',
      'needs review',
    ],
    [
      'document_only',
      traced('document_only'),
      'Document named only',
      'The answer named the document, but not a passage.',
      'document',
      'document only',
    ],
    [
      'untraced with a snippet',
      cite({ snippet: 'The worker fell.' }),
      'Passage candidate',
      'Passage available; locator confidence may be incomplete.',
      'neutral',
      'available',
    ],
    [
      'untraced with a passage and a score',
      cite({ passage: 'The worker fell.', retrieval_confidence: 0.5 }),
      'Passage candidate',
      'Passage available; locator confidence may be incomplete.',
      'neutral',
      '50% match',
    ],
    [
      'untraced with chunk 0',
      cite({ chunk_index: 0 }),
      'Passage candidate',
      'Passage available; locator confidence may be incomplete.',
      'neutral',
      'available',
    ],
    [
      'unknown status with a snippet',
      traced('guessed', { snippet: 'x' }),
      'Passage candidate',
      'Passage available; locator confidence may be incomplete.',
      'neutral',
      'available',
    ],
    [
      'untraced with only a quote',
      cite({ quote: 'The worker fell.', cosine_similarity: 0.25 }),
      'Document source',
      'Document available; passage support is not yet shown.',
      'neutral',
      '25% match',
    ],
    [
      'untraced with a blank snippet',
      cite({ snippet: '   ', chunk_index: null }),
      'Document source',
      'Document available; passage support is not yet shown.',
      'neutral',
      'available',
    ],
    [
      'trace that is no object',
      cite({ evidence_trace: 'chunk_explicit' }),
      'Document source',
      'Document available; passage support is not yet shown.',
      'neutral',
      'available',
    ],
    [
      'missing citation',
      null,
      'Document source',
      'Document available; passage support is not yet shown.',
      'neutral',
      'available',
    ],
  ])('%s', (_case, citation, label, explanation, tone, evidenceLink) => {
    expect(traceStatusLabel(citation)).toBe(label);
    expect(traceStatusExplanation(citation)).toBe(explanation);
    expect(traceTone(citation)).toBe(tone);
    expect(confidenceText(citation)).toBe(evidenceLink);
  });

  it.each<[unknown, string | null, boolean]>([
    [{ evidence_trace: { trace_status: 'page_explicit' } }, 'page_explicit', true],
    [{ evidence_trace: { trace_status: 3 } }, null, true],
    [{ evidence_trace: [{ trace_status: 'page_explicit' }] }, null, false],
    [{ evidence_trace: null }, null, false],
    ['text', null, false],
  ])('traceStatusOf(%j) is %j', (citation, status, hasTrace) => {
    expect(traceStatusOf(cite(citation))).toBe(status);
    expect(evidenceTraceOf(cite(citation)) !== null).toBe(hasTrace);
  });
});

describe('citationConfidence and formatPercent', () => {
  it.each<[string, unknown, number | null, string | null]>([
    [
      'trace retrieval after a null rerank',
      { evidence_trace: { confidence: { rerank_score: null, retrieval: 0.912 } } },
      0.912,
      '91%',
    ],
    [
      'trace before citation',
      { rerank_score: 0.3, evidence_trace: { confidence: { cosine_similarity: 0.8 } } },
      0.8,
      '80%',
    ],
    ['citation scores in order', { retrieval_confidence: null, cosine_similarity: 0.4 }, 0.4, '40%'],
    ['numeric text', { rerank_score: '0.75' }, 0.75, '75%'],
    [
      'first present score not numeric',
      { evidence_trace: { confidence: { rerank_score: 'high', retrieval: 0.9 } } },
      null,
      null,
    ],
    ['blank text', { rerank_score: '', retrieval_confidence: 0.9 }, null, null],
    ['boolean', { rerank_score: true }, null, null],
    ['not finite', { cosine_similarity: Infinity }, null, null],
    ['trace confidence as a list', { evidence_trace: { confidence: [0.1] }, rerank_score: 0.6 }, 0.6, '60%'],
    ['no scores', { document_id: 1 }, null, null],
    ['missing citation', null, null, null],
  ])('%s', (_case, citation, confidence, percent) => {
    expect(citationConfidence(cite(citation))).toBe(confidence);
    expect(formatPercent(citationConfidence(cite(citation)))).toBe(percent);
  });

  it('says "available" when the first score is no number, even with a later one', () => {
    expect(
      confidenceText(cite({ evidence_trace: { confidence: { rerank_score: 'n/a' } }, rerank_score: 0.8 })),
    ).toBe('available');
  });

  it.each<[unknown, string | null]>([
    [0.873, '87%'],
    [0.005, '1%'],
    [0.285, '29%'],
    [0.004, '0%'],
    [-0.004, '0%'],
    [0, '0%'],
    [1, '100%'],
    [1.5, '150%'],
    [NaN, null],
    [Infinity, null],
    ['0.5', null],
    [null, null],
    [undefined, null],
  ])('formatPercent(%j) is %j', (value, text) => {
    expect(formatPercent(value)).toBe(text);
  });
});

describe('trace details', () => {
  it('reads extraction references, model run and claim from the trace', () => {
    const citation = cite({
      evidence_trace: {
        extraction_refs: [null, { table: 'facts', row_id: 3, cite: 'Fact 3' }, 'stray'],
        model_run: { provider: 'p', model: 'm', route: 'r', context_tokens: 900 },
        assertion_text: 'The plank broke.',
      },
    });
    expect(extractionRefs(citation)).toEqual([{ table: 'facts', row_id: 3, cite: 'Fact 3' }]);
    expect(modelRunOf(citation)).toEqual({ provider: 'p', model: 'm', route: 'r', context_tokens: 900 });
    expect(assertionText(citation)).toBe('The plank broke.');
  });

  it.each<[string, unknown]>([
    [
      'malformed fields',
      { evidence_trace: { extraction_refs: { table: 'facts' }, model_run: ['m'], assertion_text: 5 } },
    ],
    ['no trace', { document_id: 1 }],
    ['missing citation', undefined],
  ])('falls back on %s', (_case, citation) => {
    expect(extractionRefs(cite(citation))).toEqual([]);
    expect(modelRunOf(cite(citation))).toBeNull();
    expect(assertionText(cite(citation))).toBe('');
  });
});

describe('sourceLocatorOf', () => {
  const traceLocator = { page_start: 1 };
  const ownLocator = { page_start: 2 };
  const chunkLocator = { page_start: 3 };
  it.each<[string, unknown, object | null]>([
    [
      'trace source first',
      {
        evidence_trace: { source: { source_location: traceLocator } },
        source_locator: ownLocator,
        chunk_metadata: { source_locator: chunkLocator },
      },
      traceLocator,
    ],
    [
      'own locator next',
      { source_locator: ownLocator, chunk_metadata: { source_locator: chunkLocator } },
      ownLocator,
    ],
    [
      'chunk metadata last',
      { source_locator: 'p. 2', chunk_metadata: { source_locator: chunkLocator } },
      chunkLocator,
    ],
    ['a list is no locator', { source_locator: [ownLocator] }, null],
    ['none', { page: 4 }, null],
    ['missing citation', null, null],
  ])('%s', (_case, citation, locator) => {
    expect(sourceLocatorOf(cite(citation))).toBe(locator);
  });
});

describe('citationPassage', () => {
  it.each<[unknown, string]>([
    [{ quote: ' The  plank\nbroke. ', snippet: 'other' }, 'The plank broke.'],
    [{ quote: '  ', snippet: 'second' }, 'second'],
    [{ quote: 7, passage: 'third' }, 'third'],
    [{ excerpt: 'last' }, 'last'],
    [{ document_id: 1 }, ''],
    [null, ''],
  ])('%j gives %j', (citation, passage) => {
    expect(citationPassage(cite(citation))).toBe(passage);
  });
});

describe('citationPage', () => {
  it.each<[string, unknown, number | null]>([
    ['locator page first', { page: 9, source_locator: { page_start: 5 } }, 5],
    ['citation page without locator page', { page: 9, source_locator: { page_start: null } }, 9],
    ['numeric text', { source_locator: { page_start: '7' } }, 7],
    ['bad locator page is not replaced', { page: 9, source_locator: { page_start: 0 } }, null],
    [
      'bad locator page, page in the quote',
      { page: 9, source_locator: { page_start: -1 }, quote: 'see page 12' },
      12,
    ],
    ['page 0', { page: 0 }, null],
    ['quote mentions a page', { quote: 'as stated on page 12 of the report' }, 12],
    ['abbreviated', { snippet: 'Transcript p. 7, line 4' }, 7],
    ['number sign', { passage: 'see pg.# 103' }, 103],
    ['any case', { excerpt: 'PAGE 4 of 9' }, 4],
    ['claim text', { evidence_trace: { assertion_text: 'the deposition at p.3' } }, 3],
    ['first text first', { quote: 'page 2', snippet: 'page 8' }, 2],
    ['five digits', { quote: 'page 12345' }, null],
    ['inside a word', { quote: 'the webpage 3 showed it' }, null],
    ['only the first mention counts', { quote: 'page 0 and page 5' }, null],
    ['nothing', { quote: 'no locator here' }, null],
    ['missing citation', null, null],
  ])('%s', (_case, citation, page) => {
    expect(citationPage(cite(citation))).toBe(page);
  });
});

describe('locator texts', () => {
  it.each<[string, object | null, string[]]>([
    [
      'one page and lines',
      { page_start: 4, page_end: 4, line_start: 10, line_end: 22 },
      ['p.4', 'Text lines 10-22'],
    ],
    ['page range', { page_start: 4, page_end: 6 }, ['p.4-6']],
    ['line without end', { line_start: 3 }, ['Text lines 3']],
    ['Bates range', { bates_start: 'ABC001', bates_end: 'ABC009' }, ['Bates ABC001-ABC009']],
    ['one Bates number', { bates_start: 'ABC001', bates_end: 'ABC001' }, ['Bates ABC001']],
    ['empty Bates start', { bates_start: '', bates_end: 'ABC009' }, []],
    ['empty Bates end', { bates_start: 'ABC001', bates_end: '' }, ['Bates ABC001']],
    [
      'page, lines and Bates',
      {
        page_start: 2,
        line_start: 1,
        line_end: 9,
        bates_start: 'X1',
        bates_end: 'X2',
        char_start: 0,
        char_end: 5,
      },
      ['p.2', 'Text lines 1-9', 'Bates X1-X2'],
    ],
    ['only offsets', { char_start: 100, char_end: 260 }, ['chars 100-260']],
    ['offsets from 0', { char_start: 0, char_end: 50 }, ['chars 0-50']],
    ['page beats offsets', { page_start: 3, char_start: 100, char_end: 260 }, ['p.3']],
    ['half an offset range', { char_start: 100 }, []],
    ['page end alone', { page_end: 5 }, []],
    ['no locator', null, []],
  ])('%s', (_case, locator, parts) => {
    const citation = cite(locator ? { source_locator: locator } : {});
    expect(locatorParts(citation)).toEqual(parts);
    expect(locatorText(citation)).toBe(parts.join(' · '));
  });

  it('joins the parts with a middle dot', () => {
    expect(locatorText(cite({ source_locator: { page_start: 4, line_start: 10, line_end: 22 } }))).toBe(
      'p.4 · Text lines 10-22',
    );
  });
});

describe('locatorPrecision', () => {
  it.each<[string, unknown, string]>([
    [
      'page with its method',
      { source_locator: { page_start: 2, confidence: { page_numbers: 'pdf_text_layer' } } },
      'page location (pdf text layer)',
    ],
    [
      'page, method unavailable',
      { source_locator: { page_start: 2, confidence: { page_numbers: 'unavailable' } } },
      'page location',
    ],
    ['page without method', { source_locator: { page_start: 2 } }, 'page location'],
    ['cited page', { page: 3 }, 'cited page'],
    [
      'cited page beside a locator without page',
      { page: 3, source_locator: { line_start: 1 } },
      'cited page',
    ],
    ['inferred page', { quote: 'the plank, page 12' }, 'inferred page'],
    [
      'exact offsets',
      { source_locator: { line_start: 1, confidence: { char_offsets: 'exact' } } },
      'exact text match',
    ],
    [
      'whitespace-normalised offsets',
      {
        source_locator: { char_start: 1, char_end: 9, confidence: { char_offsets: 'normalized_whitespace' } },
      },
      'whitespace-normalized text match',
    ],
    [
      'lines',
      { source_locator: { line_start: 4, bates_start: 'X1', confidence: { char_offsets: 'fuzzy' } } },
      'text lines',
    ],
    ['Bates', { source_locator: { bates_start: 'X1', char_start: 1, char_end: 2 } }, 'Bates/page candidate'],
    ['offsets', { source_locator: { char_start: 1, char_end: 2 } }, 'text range'],
    ['some locator', { source_locator: { char_start: 1 } }, 'partial location'],
    ['empty locator', { source_locator: {} }, 'partial location'],
    ['nothing', { quote: 'no page mentioned' }, 'not located'],
    ['missing citation', null, 'not located'],
  ])('%s', (_case, citation, precision) => {
    expect(locatorPrecision(cite(citation))).toBe(precision);
  });
});

describe('citationKey', () => {
  it.each<[unknown, string]>([
    [{ document_id: 412, chunk_index: 7, page: 3 }, '412:7:3'],
    [{ document_id: 412, page: 3 }, '412::3'],
    [{ document_id: 412 }, '412::'],
    [{ document_id: 412, chunk_index: 0, page: null }, '412:0:'],
    [{ document_id: '412' }, '412::'],
    [{ document_id: 0, chunk_index: 1, page: 2 }, ''],
    [{ document_id: '0', page: 2 }, ''],
    [{ document_id: null, page: 2 }, ''],
    [{ page: 2 }, ''],
    [null, ''],
  ])('%j has key %j', (citation, key) => {
    expect(citationKey(cite(citation))).toBe(key);
  });
});

describe('citationNeedsReview', () => {
  it.each<[string, unknown, boolean]>([
    ['cited page without locator or page', { evidence_trace: { trace_status: 'page_explicit' } }, true],
    ['cited page with a page', { page: 2, evidence_trace: { trace_status: 'page_explicit' } }, false],
    [
      'document only, even located',
      { source_locator: { page_start: 1 }, evidence_trace: { trace_status: 'document_only' } },
      true,
    ],
    ['chunk missing, even with a page', { page: 1, evidence_trace: { trace_status: 'chunk_missing' } }, true],
    [
      'repaired with a locator',
      { evidence_trace: { trace_status: 'repaired_to_chunk', source: { source_location: {} } } },
      false,
    ],
    ['untraced with a locator', { chunk_metadata: { source_locator: { line_start: 1 } } }, false],
    ['untraced with nothing', { document_id: 1, quote: 'text' }, true],
    ['missing citation', null, true],
  ])('%s: %s', (_case, citation, needsReview) => {
    expect(citationNeedsReview(cite(citation))).toBe(needsReview);
  });
});

describe('citationSummary', () => {
  const zero: CitationSummary = {
    total: 0,
    traced: 0,
    passage: 0,
    extractionLinked: 0,
    documentOnly: 0,
    sourceLocated: 0,
    exact: 0,
    repaired: 0,
    needsReview: 0,
  };

  const items: [string, unknown, (keyof CitationSummary)[]][] = [
    [
      'traced exact passage with extraction rows',
      {
        document_id: 1,
        chunk_index: 0,
        source_locator: { page_start: 2 },
        evidence_trace: { trace_status: 'chunk_explicit', extraction_refs: [{ table: 'facts', row_id: 1 }] },
      },
      ['total', 'traced', 'passage', 'extractionLinked', 'sourceLocated', 'exact'],
    ],
    [
      'cited page that cannot be located',
      { document_id: 2, evidence_trace: { trace_status: 'page_explicit' } },
      ['total', 'traced', 'needsReview'],
    ],
    [
      'document named only, with a page',
      { document_id: 3, page: 4, evidence_trace: { trace_status: 'document_only' } },
      ['total', 'traced', 'passage', 'documentOnly', 'sourceLocated', 'needsReview'],
    ],
    [
      'repaired to a passage',
      {
        document_id: 4,
        quote: 'The plank broke.',
        evidence_trace: {
          trace_status: 'repaired_to_chunk',
          source: { source_location: { char_start: 1, char_end: 5 } },
        },
      },
      ['total', 'traced', 'passage', 'sourceLocated', 'repaired'],
    ],
    ['blank snippet only', { document_id: 5, snippet: '   ' }, ['total', 'needsReview']],
    ['quote only', { document_id: 7, quote: 'The plank broke.' }, ['total', 'passage', 'needsReview']],
    [
      'trace that is no object, chunk locator',
      {
        document_id: 6,
        evidence_trace: 'chunk_explicit',
        chunk_metadata: { source_locator: { line_start: 3 } },
      },
      ['total', 'passage', 'sourceLocated'],
    ],
    ['document id 0', { document_id: 0, page: 1, evidence_trace: { trace_status: 'chunk_explicit' } }, []],
    ['no document id', { page: 3, evidence_trace: { trace_status: 'document_only' } }, []],
    ['not a citation', null, []],
  ];

  const expected = (counters: (keyof CitationSummary)[]) => {
    const summary = { ...zero };
    for (const counter of counters) summary[counter] += 1;
    return summary;
  };

  it.each(items)('%s', (_case, citation, counters) => {
    expect(citationSummary([cite(citation)])).toEqual(expected(counters));
  });

  it('adds the items of a list', () => {
    expect(citationSummary(items.map(([, citation]) => cite(citation)))).toEqual(
      expected(items.flatMap(([, , counters]) => counters)),
    );
  });

  it.each<[string, unknown]>([
    ['empty list', []],
    ['absent list', undefined],
    ['null', null],
    ['no list', { document_id: 1 }],
  ])('is all zeros for %s', (_case, list) => {
    expect(citationSummary(list as EvidenceCitation[])).toEqual(zero);
  });
});
