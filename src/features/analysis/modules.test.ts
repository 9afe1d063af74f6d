import type { CaseDocument } from '../documents';
import {
  PRACTICE_MODULES,
  applyLayoutChange,
  groupDocumentsByModule,
  moduleDocumentName,
  moduleProvenance,
  moduleWorkflows,
  newestDocuments,
  provenanceDetail,
  readModuleLayout,
  type ModuleKey,
} from './modules';

const module = (key: ModuleKey) => PRACTICE_MODULES.find((m) => m.key === key)!;

describe('grouping documents by module', () => {
  it.each<[string, CaseDocument, ModuleKey | null]>([
    ['a lien waiver (contracts)', { document_id: 1, document_type: 'lien_waiver' }, null],
    ['junk', { document_id: 2, document_type: 'junk' }, 'motion_practice'],
    ['a document of no type', { document_id: 3 }, 'motion_practice'],
    ['an unknown type', { document_id: 4, document_type: 'napkin_sketch' }, 'motion_practice'],
    ['a deposition transcript', { document_id: 5, document_type: 'ebt_plaintiff' }, 'discovery'],
    [
      'the classifier’s type when none is set',
      { document_id: 6, ai_doc_class: 'ebt_plaintiff' },
      'discovery',
    ],
    [
      'a set type over the classifier’s',
      { document_id: 7, document_type: 'lien_waiver', ai_doc_class: 'junk' },
      null,
    ],
    ['a medical record', { document_id: 8, document_type: 'medical_record' }, 'investigation'],
    [
      'a confirmed type over the type it was corrected from',
      { document_id: 9, document_type: 'medical_record', confirmed_document_type: 'ebt_plaintiff' },
      'discovery',
    ],
  ])('files %s under %s', (_what, doc, expected) => {
    const groups = groupDocumentsByModule([doc]);
    const holding = PRACTICE_MODULES.filter((m) => groups[m.key].includes(doc)).map((m) => m.key);
    expect(holding).toEqual(expected ? [expected] : []);
  });

  it('puts nothing under the drafts module and skips entries that are no records', () => {
    const groups = groupDocumentsByModule([
      null,
      'x',
      { document_type: 'junk' },
    ] as unknown as CaseDocument[]);
    expect(groups.work_product).toEqual([]);
    expect(groups.motion_practice).toHaveLength(1);
    expect(groupDocumentsByModule(undefined).discovery).toEqual([]);
  });
});

describe('workflows of a module', () => {
  const templates = [
    { id: 'a', category: 'discovery' },
    { id: 'b', category: 'coverage' },
    { id: 'c', category: 'work_product' },
    { id: 'd', category: 'discovery' },
    { id: 'e' },
  ];
  it.each<[ModuleKey, boolean, string[]]>([
    ['discovery', false, ['a', 'd']],
    ['work_product', false, ['b', 'c']],
    ['investigation', false, []],
    ['discovery', true, []],
  ])('%s (read-only %s) offers %j', (key, readOnly, ids) => {
    expect(moduleWorkflows(module(key), templates, readOnly).map((t) => t.id)).toEqual(ids);
  });
});

describe('the module document list', () => {
  it('lists the newest first by created_at, a missing time last', () => {
    const docs = ['2024-01-02', null, '2024-03-01', '2023-12-31', '2024-02-10', undefined].map((at, i) => ({
      document_id: i + 1,
      created_at: at,
    }));
    expect(newestDocuments(docs).map((d) => d.document_id)).toEqual([3, 5, 1, 4]);
    expect(
      newestDocuments(docs, 6)
        .slice(4)
        .map((d) => d.created_at ?? null),
    ).toEqual([null, null]);
  });

  it.each([
    [{ filename: 'EBT of plaintiff.pdf', document_type: 'ebt_plaintiff' }, 'EBT of plaintiff.pdf'],
    [{ filename: '', document_type: 'lien_waiver' }, 'Lien Waiver'],
    [
      { filename: '', document_type: 'medical_record', confirmed_document_type: 'msj_affirmation' },
      'MSJ — Affirmation',
    ],
    [{}, 'unknown'],
  ])('names %j as %s', (doc, name) => {
    expect(moduleDocumentName(doc)).toBe(name);
  });
});

describe('the layout preference', () => {
  it('reads only boolean collapse flags and true hide flags', () => {
    expect(
      readModuleLayout({
        collapsed: { discovery: true, investigation: false, motion_practice: 'yes' },
        hidden: { discovery: true, work_product: false },
      }),
    ).toEqual({ collapsed: { discovery: true, investigation: false }, hidden: { discovery: true } });
    expect(readModuleLayout(null)).toEqual({ collapsed: {}, hidden: {} });
    expect(readModuleLayout({ collapsed: [], hidden: 'all' })).toEqual({ collapsed: {}, hidden: {} });
  });

  it.each([
    [
      { kind: 'collapse', key: 'discovery', collapsed: true },
      { collapsed: { investigation: true, discovery: true }, hidden: { motion_practice: true } },
    ],
    [
      { kind: 'hide', key: 'discovery' },
      { collapsed: { investigation: true }, hidden: { motion_practice: true, discovery: true } },
    ],
    [
      { kind: 'show', key: 'motion_practice' },
      { collapsed: { investigation: true }, hidden: {} },
    ],
  ] as const)('applies %j and keeps the other modules’ entries', (change, expected) => {
    const layout = { collapsed: { investigation: true }, hidden: { motion_practice: true as const } };
    expect(applyLayoutChange(layout, change)).toEqual(expected);
    expect(layout).toEqual({ collapsed: { investigation: true }, hidden: { motion_practice: true } });
  });
});

describe('the deposition freshness strip', () => {
  const entry = {
    projection: 'deposition_intelligence',
    rows: 12,
    stale: true,
    last_built_at: '2026-03-05T12:00:00Z',
    latest_assertion_at: '2026-04-09T12:00:00Z',
  };
  const pulse = (fields: object) => ({ case_id: 12, projection_freshness: [{ ...entry, ...fields }] });

  it.each([
    [
      'stale with both dates',
      {},
      'discovery',
      { stale: true, rows: 12, builtAt: 'Mar 5, 2026', evidenceAt: 'Apr 9, 2026' },
    ],
    [
      'current: no evidence date',
      { stale: false },
      'discovery',
      { stale: false, rows: 12, builtAt: 'Mar 5, 2026', evidenceAt: null },
    ],
    [
      'an unparsable build date',
      { last_built_at: 'soon' },
      'discovery',
      { stale: true, rows: 12, builtAt: null, evidenceAt: 'Apr 9, 2026' },
    ],
    ['no rows', { rows: 0 }, 'discovery', null],
    ['another projection', { projection: 'medical_chronology' }, 'discovery', null],
    ['another module', {}, 'investigation', null],
  ] as const)('%s', (_what, fields, key, expected) => {
    expect(moduleProvenance(key, pulse(fields))).toEqual(expected);
  });

  it('reads the row count and build date', () => {
    expect(provenanceDetail({ stale: true, rows: 12, builtAt: 'Mar 5, 2026', evidenceAt: null })).toBe(
      '12 rows · built Mar 5, 2026',
    );
    expect(provenanceDetail({ stale: false, rows: 1, builtAt: null, evidenceAt: null })).toBe('1 row');
  });

  it('has no strip without a pulse or with a list that is no list', () => {
    expect(moduleProvenance('discovery', null)).toBeNull();
    expect(moduleProvenance('discovery', { case_id: 12, projection_freshness: 'x' } as never)).toBeNull();
  });
});
