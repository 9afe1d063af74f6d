import {
  ALL_TYPE_KEYS,
  DOCUMENT_FAMILIES,
  DOCUMENT_FAMILY_KEYS,
  DOCUMENT_TYPE_ALIASES,
  LEGACY_DOCUMENT_TYPES,
  TYPE_FAMILY_INDEX,
  docFamily,
  familyColor,
  familyFromLabel,
  familyLabel,
  familyOfType,
  humanizeType,
  isMeaningfulType,
  lexClassification,
  lexFamily,
  lexLabel,
  lexType,
  lexUnmapped,
  normalizeDocType,
  typeAlternatives,
  typeLabel,
} from './taxonomy';

describe('taxonomy tables', () => {
  const familyTable = [
    ['FAM-COMMENCE', 'Commencement', '#6366f1', 9],
    ['FAM-RESPONSIVE', 'Responsive Pleadings', '#0ea5e9', 8],
    ['FAM-DISCOVERY', 'Discovery', '#06b6d4', 17],
    ['FAM-DEPOSITION', 'Depositions', '#14b8a6', 7],
    ['FAM-MEDICAL', 'Medical Records', '#10b981', 7],
    ['FAM-MOTION', 'Motion Practice', '#84cc16', 18],
    ['FAM-COURT_ORDER', 'Court Orders & Decisions', '#f59e0b', 15],
    ['FAM-CORRESPONDENCE', 'Correspondence & Notices', '#f97316', 13],
    ['FAM-CONTRACT', 'Construction & Contracts', '#ef4444', 12],
    ['FAM-INCIDENT', 'Incident', '#ec4899', 2],
    ['FAM-EXPERT', 'Expert Reports', '#a855f7', 9],
    ['FAM-FINANCIAL', 'Financial', '#22c55e', 9],
    ['FAM-GOVERNMENT', 'Government & Regulatory', '#64748b', 9],
    ['FAM-MISC', 'Procedural & Other', '#94a3b8', 20],
    ['FAM-COVERAGE', 'Insurance & Coverage', '#8b5cf6', 10],
    ['FAM-SAFETY', 'Safety & Compliance', '#f43f5e', 9],
    ['FAM-WORKERS_COMP', "Workers' Comp", '#d946ef', 3],
    ['FAM-INVESTIGATION', 'Investigation & Surveillance', '#7c3aed', 2],
    ['FAM-MEDIA', 'Media & Exhibits', '#0891b2', 4],
  ] as const;

  it('holds 19 families in their fixed order', () => {
    expect(DOCUMENT_FAMILY_KEYS).toEqual(familyTable.map(([key]) => key));
  });

  it.each(familyTable)('%s is "%s" in %s with %i types', (key, label, color, count) => {
    const family = DOCUMENT_FAMILIES[key];
    expect(family.label).toBe(label);
    expect(family.color).toBe(color);
    expect(Object.keys(family.types)).toHaveLength(count);
  });

  it('lists 183 canonical types, each in exactly one family', () => {
    const all = DOCUMENT_FAMILY_KEYS.flatMap((key) => Object.keys(DOCUMENT_FAMILIES[key].types));
    expect(all).toHaveLength(183);
    expect(new Set(all).size).toBe(all.length);
    expect(ALL_TYPE_KEYS).toEqual(all);
    expect(TYPE_FAMILY_INDEX.size).toBe(183);
    for (const key of DOCUMENT_FAMILY_KEYS) {
      for (const type of Object.keys(DOCUMENT_FAMILIES[key].types))
        expect(TYPE_FAMILY_INDEX.get(type)).toBe(key);
    }
  });

  it('keeps 69 legacy types apart from the canonical ones, none of them incidents', () => {
    const legacy = Object.entries(LEGACY_DOCUMENT_TYPES);
    expect(legacy).toHaveLength(69);
    for (const [key, { family }] of legacy) {
      expect(TYPE_FAMILY_INDEX.has(key)).toBe(false);
      expect(DOCUMENT_FAMILY_KEYS).toContain(family);
      expect(family).not.toBe('FAM-INCIDENT');
    }
  });

  it('has 21 aliases, each naming a canonical type and none shadowing a known key', () => {
    const aliases = Object.entries(DOCUMENT_TYPE_ALIASES);
    expect(aliases).toHaveLength(21);
    for (const [alias, target] of aliases) {
      expect(TYPE_FAMILY_INDEX.has(target)).toBe(true);
      expect(TYPE_FAMILY_INDEX.has(alias)).toBe(false);
      expect(alias in LEGACY_DOCUMENT_TYPES).toBe(false);
    }
  });

  const specialLabels: [string, string][] = [
    ['third_party_complaint', 'Third-Party Complaint'],
    ['answer_cross_claims', 'Answer with Cross-Claims'],
    ['cross_claims', 'Cross-Claims'],
    ['reply_affirmative_defenses', 'Reply to Affirmative Defenses'],
    ['defendant_bop', "Defendant's BOP"],
    ['demand_bop', 'Demand for Bill of Particulars'],
    ['rji', 'Request for Judicial Intervention (RJI)'],
    ['discovery_request', 'Discovery Request (general)'],
    ['ebt_plaintiff', 'EBT — Plaintiff'],
    ['ebt_defendant', 'EBT — Defendant'],
    ['ebt_nonparty', 'EBT — Non-Party'],
    ['ebt_expert', 'EBT — Expert'],
    ['msj_motion', 'MSJ — Motion'],
    ['msj_affirmation', 'MSJ — Affirmation'],
    ['msj_memorandum', 'MSJ — Memorandum'],
    ['msj_opposition', 'MSJ — Opposition'],
    ['msj_opposition_affirmation', 'MSJ — Opposition Affirmation'],
    ['msj_reply', 'MSJ — Reply'],
    ['msj_surreply', 'MSJ — Surreply'],
    ['msj_statement_of_facts', 'MSJ — Statement of Facts'],
    ['motion_protective', 'Motion for Protective Order'],
    ['so_ordered_stipulation', 'So-Ordered Stipulation'],
    ['correspondence', 'Correspondence (general)'],
    ['esr', 'Executive Summary Report'],
    ['expert_report_liability', 'Expert Report — Liability'],
    ['expert_report_damages', 'Expert Report — Damages'],
    ['expert_curriculum_vitae', 'Expert CV'],
    ['wcb_hearing_notice', 'WCB Hearing Notice (EC-16)'],
    ['junk', 'Junk / Unprocessable'],
    ['notice_change_of_address', 'Notice of Change of Address'],
    ['work_product_summary', 'Attorney Work-Product Summary'],
    ['fee_receipt', 'Filing-Fee / Payment Receipt'],
    ['attorney_certification', 'Attorney Certification Page'],
    ['court_docket_printout', 'Court Docket / eCourts Printout'],
    ['unclassified', 'Other / Uncategorized'],
    ['workers_comp_filing', "Workers' Comp Filing"],
    ['workers_comp_decision', "Workers' Comp Decision"],
    ['workers_comp_records', "Workers' Comp Records"],
    ['cleaning_disinfection_log', 'Cleaning & Disinfection Log'],
    ['consent_to_change', 'Consent to Change Attorney (legacy label)'],
    ['contract', 'Contract (generic)'],
    ['cross_motion', 'Cross-Motion'],
    ['csv', 'CSV File'],
    ['ebt', 'EBT (generic)'],
    ['empty_document', 'Empty / Unreadable'],
    ['jpg', 'JPG Image'],
    ['lnk', 'Windows Shortcut (LNK)'],
    ['look_ahead_schedule', 'Look-Ahead Schedule'],
    ['resume_cv', 'Résumé / CV'],
    ['txt', 'Text File'],
    ['w9_form', 'W-9 Form'],
    ['workers_comp_hearing_transcript', 'WC Hearing Transcript'],
    ['workers_comp_medical_report', 'WC Medical Report'],
  ];

  it.each(specialLabels)('labels %s as "%s"', (key, label) => {
    expect(typeLabel(key)).toBe(label);
  });

  it('writes every other label by the capitalisation rule', () => {
    const lower = new Set(['of', 'in', 'to', 'for', 'and', 'with']);
    const upper = new Set([
      'bop',
      'dob',
      'ebt',
      'ime',
      'iso',
      'msds',
      'msj',
      'nyscef',
      'osha',
      'rico',
      'siu',
    ]);
    const byRule = (key: string) =>
      key
        .split('_')
        .map((word, index) =>
          index > 0 && lower.has(word)
            ? word
            : upper.has(word)
              ? word.toUpperCase()
              : word.charAt(0).toUpperCase() + word.slice(1),
        )
        .join(' ');
    const special = new Set(specialLabels.map(([key]) => key));
    const labelled = [
      ...DOCUMENT_FAMILY_KEYS.flatMap((key) => Object.entries(DOCUMENT_FAMILIES[key].types)),
      ...Object.entries(LEGACY_DOCUMENT_TYPES).map(([key, { label }]) => [key, label] as const),
    ];
    const ruleBreakers = labelled.filter(([key, label]) => !special.has(key) && label !== byRule(key));
    expect(ruleBreakers).toEqual([]);
  });
});

describe('normalizeDocType', () => {
  it.each<[unknown, string | null]>([
    ['notice_of_motion', 'notice_of_motion'],
    ['Notice of Motion', 'notice_of_motion'],
    ['  Type: Notice of Motion ', 'notice_of_motion'],
    ['a:b:  Summons ', 'summons'],
    ['so-ordered stipulation', 'so_ordered_stipulation'],
    ['Motion \t - to  Dismiss', 'motion_to_dismiss'],
    ['OSHA 300 Log (copy)', 'osha_300_log_copy'],
    ['Résumé', 'rsum'],
    ['---', ''],
    ['_', ''],
    ['prefix:', ''],
    ['', null],
    ['   ', null],
    [null, null],
    [undefined, null],
    [42, null],
    [{ type: 'complaint' }, null],
  ])('%j normalises to %j', (value, expected) => {
    expect(normalizeDocType(value)).toBe(expected);
  });
});

describe('typeLabel', () => {
  it.each<[string, unknown, string]>([
    ['canonical', 'notice_of_motion', 'Notice of Motion'],
    ['canonical', 'msj_decision', 'MSJ Decision'],
    ['canonical', 'amended_bop', 'Amended BOP'],
    ['canonical', 'osha_300_log', 'OSHA 300 Log'],
    ['canonical from words', '  EBT Plaintiff  ', 'EBT — Plaintiff'],
    ['canonical behind a prefix', 'Category: So-Ordered Stipulation', 'So-Ordered Stipulation'],
    ['legacy', 'rico_complaint', 'RICO Complaint'],
    ['legacy', 'motion_to_stay', 'Motion to Stay'],
    ['alias', 'independent_medical_exam', 'IME Report'],
    ['alias from words', 'Court-Order', 'Order'],
    ['alias with a special label', 'motion_for_summary_judgment', 'MSJ — Motion'],
    ['unknown', 'crane_rigging_plan', 'Crane Rigging Plan'],
    ['unknown with prefix', 'lex_msj_bop_summary', 'MSJ BOP Summary'],
    ['unknown with upper-case words', 'nyscef_osha_ime_ebt_receipt', 'NYSCEF OSHA IME EBT Receipt'],
    ['unknown, only some words upper-cased', 'dob_letter', 'Dob Letter'],
    ['prototype name', 'constructor', 'Constructor'],
    ['prototype name', 'toString', 'Tostring'],
    ['the word unknown', 'unknown', 'unknown'],
    ['the word unknown', 'UNKNOWN', 'unknown'],
    ['nothing after the prefix', 'lex_', 'unknown'],
    ['no letters or digits', '---', 'unknown'],
    ['no letters or digits', '_', 'unknown'],
    ['empty', '', 'unknown'],
    ['null', null, 'unknown'],
    ['number', 42, 'unknown'],
    ['object', { label: 'Complaint' }, 'unknown'],
  ])('%s: %j is "%s"', (_kind, value, label) => {
    expect(typeLabel(value)).toBe(label);
  });

  it('humanizes a key no table knows even when it names one', () => {
    expect(humanizeType('complaint')).toBe('Complaint');
    expect(humanizeType('ebt_plaintiff')).toBe('EBT Plaintiff');
  });
});

describe('family look-ups', () => {
  it.each<[unknown, string]>([
    ['complaint', 'FAM-COMMENCE'],
    ['Notice of Motion', 'FAM-MOTION'],
    ['motion_to_stay', 'FAM-MOTION'],
    ['w9_form', 'FAM-GOVERNMENT'],
    ['independent_medical_exam', 'FAM-MEDICAL'],
    ['court_order', 'FAM-COURT_ORDER'],
    ['accident_report', 'FAM-INCIDENT'],
    ['crane_rigging_plan', 'FAM-MISC'],
    ['constructor', 'FAM-MISC'],
    ['__proto__', 'FAM-MISC'],
    ['---', 'FAM-MISC'],
    [null, 'FAM-MISC'],
    [7, 'FAM-MISC'],
  ])('familyOfType(%j) is %s', (value, family) => {
    expect(familyOfType(value)).toBe(family);
  });

  it.each<[unknown, string, string]>([
    ['FAM-COURT_ORDER', 'Court Orders & Decisions', '#f59e0b'],
    ['FAM-WORKERS_COMP', "Workers' Comp", '#d946ef'],
    ['FAM-MISC', 'Procedural & Other', '#94a3b8'],
    ['fam-medical', 'fam-medical', '#94a3b8'],
    ['Medical Records', 'Medical Records', '#94a3b8'],
    ['constructor', 'constructor', '#94a3b8'],
    ['', '', '#94a3b8'],
    [null, '', '#94a3b8'],
  ])('%j has label "%s" and colour %s', (key, label, color) => {
    expect(familyLabel(key)).toBe(label);
    expect(familyColor(key)).toBe(color);
  });

  it.each<[unknown, string | null]>([
    ['FAM-MEDICAL', 'FAM-MEDICAL'],
    ['  FAM-MEDIA ', 'FAM-MEDIA'],
    ['fam-medical', null],
    ['Medical Records', 'FAM-MEDICAL'],
    ['court orders & decisions', 'FAM-COURT_ORDER'],
    ["WORKERS' COMP", 'FAM-WORKERS_COMP'],
    ['contracts & insurance', 'FAM-CONTRACT'],
    ['CONTRACTS & INSURANCE', 'FAM-CONTRACT'],
    ['Incident & Safety', 'FAM-SAFETY'],
    ['Financial & Coverage', 'FAM-COVERAGE'],
    ['Correspondence', 'FAM-CORRESPONDENCE'],
    ['other', 'FAM-MISC'],
    ['Incident', 'FAM-INCIDENT'],
    ['Medical', null],
    ['constructor', null],
    ['', null],
    [12, null],
    [null, null],
  ])('familyFromLabel(%j) is %j', (value, family) => {
    expect(familyFromLabel(value)).toBe(family);
  });
});

describe('second classifier', () => {
  it.each<[string, unknown, unknown]>([
    ['an object under lex', { lex: { subtype: 'answer' } }, { subtype: 'answer' }],
    ['skips falsy fields', { lex: 0, lex_taxonomy: null, oz_lex: { tag: 'x' } }, { tag: 'x' }],
    ['a list is no record', { lex: ['answer'] }, null],
    ['the first truthy field decides', { lex: 'answer', lex_taxonomy: { subtype: 'x' } }, null],
    ['none', { document_type: 'answer' }, null],
    ['not a document', 'answer', null],
  ])('lexClassification: %s', (_case, doc, expected) => {
    expect(lexClassification(doc)).toEqual(expected);
  });

  it.each<[string, unknown, string | null]>([
    ['top-level before the object', { lex_type: 'Complaint', lex: { subtype: 'answer' } }, 'complaint'],
    ['top-level order', { lex_tag: 'answer', lex_subtype: 'Summons' }, 'summons'],
    ['classification as text', { lex_classification: 'Notice of Motion' }, 'notice_of_motion'],
    ['classification as the object', { lex_classification: { doc_type: 'order' } }, 'order'],
    ['object field order', { lex: { classification: 'order', type: 'judgment' } }, 'judgment'],
    [
      'empty values are skipped',
      { lex_subtype: '  ', lex_type: '---', lex: { tag: 'photograph' } },
      'photograph',
    ],
    ['non-text values are skipped', { lex_type: 5, lex_tag: 'video' }, 'video'],
    ['none', { document_type: 'answer' }, null],
    ['not a document', null, null],
  ])('lexType: %s', (_case, doc, expected) => {
    expect(lexType(doc)).toBe(expected);
  });

  it.each<[unknown, string | null]>([
    [{ lex_type: 'EBT Plaintiff' }, 'EBT — Plaintiff'],
    [{ lex: { subtype: 'crane_plan' } }, 'Crane Plan'],
    [{ lex_type: '' }, null],
    [{}, null],
  ])('lexLabel(%j) is %j', (doc, label) => {
    expect(lexLabel(doc)).toBe(label);
  });

  it.each<[string, unknown, string | null, boolean]>([
    ['family by label', { lex_family: 'Depositions' }, 'FAM-DEPOSITION', false],
    [
      'first recognised field wins',
      { lex_frontend_family: 'nonsense', frontend_family: 'Medical Records', lex_family: 'Depositions' },
      'FAM-MEDICAL',
      false,
    ],
    ['family inside the object', { lex: { family: 'FAM-MEDIA' } }, 'FAM-MEDIA', false],
    [
      'top-level family before the object',
      { lex_family: 'other', lex: { family: 'FAM-MEDIA' } },
      'FAM-MISC',
      false,
    ],
    ['from a canonical type', { lex_type: 'complaint' }, 'FAM-COMMENCE', false],
    ['legacy type is not followed', { lex_type: 'motion_to_stay' }, null, true],
    ['alias is not followed', { lex_type: 'court_order' }, null, true],
    ['unknown type', { lex_type: 'crane_plan' }, null, true],
    ['unknown type with a family', { lex_type: 'crane_plan', lex_family: 'Incident' }, 'FAM-INCIDENT', false],
    ['no second classifier', { document_type: 'complaint' }, null, false],
  ])('%s', (_case, doc, family, unmapped) => {
    expect(lexFamily(doc)).toBe(family);
    expect(lexUnmapped(doc)).toBe(unmapped);
  });
});

describe('isMeaningfulType', () => {
  it.each<[unknown, boolean]>([
    ['complaint', true],
    ['crane_plan', true],
    ['Unknown', false],
    ['UNCLASSIFIED', false],
    [' junk ', false],
    ['---', false],
    ['', false],
    [null, false],
  ])('%j is %s', (value, meaningful) => {
    expect(isMeaningfulType(value)).toBe(meaningful);
  });
});

describe('docFamily', () => {
  it.each<[string, unknown, string]>([
    [
      'confirmed type first',
      { confirmed_document_type: 'complaint', document_type: 'answer' },
      'FAM-COMMENCE',
    ],
    [
      'classifier type when the type is empty',
      { document_type: '', ai_doc_class: 'ime_report' },
      'FAM-MEDICAL',
    ],
    ['legacy type', { document_type: 'motion_to_stay', lex_family: 'Depositions' }, 'FAM-MOTION'],
    ['unknown but meaningful type', { document_type: 'crane_plan', lex_family: 'Depositions' }, 'FAM-MISC'],
    [
      'unclassified, second classifier family',
      { document_type: 'unclassified', lex_family: 'Depositions' },
      'FAM-DEPOSITION',
    ],
    ['junk, second classifier type', { document_type: 'Junk', lex_type: 'photograph' }, 'FAM-MEDIA'],
    ['no type, second classifier family', { lex: { family: 'Incident' } }, 'FAM-INCIDENT'],
    ['unclassified alone', { document_type: 'unclassified' }, 'FAM-MISC'],
    [
      'unclassified, unmapped second type',
      { document_type: 'unclassified', lex_type: 'crane_plan' },
      'FAM-MISC',
    ],
    ['nothing', {}, 'FAM-MISC'],
    ['not a document', null, 'FAM-MISC'],
  ])('%s', (_case, doc, family) => {
    expect(docFamily(doc)).toBe(family);
  });
});

describe('typeAlternatives', () => {
  it('offers a legacy type every type of its family, in locale order of the labels', () => {
    expect(typeAlternatives('motion_to_stay')).toEqual([
      'affirmation_in_opposition',
      'affirmation_in_support',
      'memorandum_of_law',
      'motion_protective',
      'motion_to_amend',
      'motion_to_compel',
      'motion_to_dismiss',
      'msj_affirmation',
      'msj_memorandum',
      'msj_motion',
      'msj_opposition',
      'msj_opposition_affirmation',
      'msj_reply',
      'msj_statement_of_facts',
      'msj_surreply',
      'notice_of_motion',
      'order_to_show_cause',
      'reply_affirmation',
    ]);
  });

  it('leaves out the type itself', () => {
    expect(typeAlternatives('Complaint')).toEqual([
      'amended_complaint',
      'impleader_summons',
      'notice_of_claim',
      'summons',
      'summons_with_notice',
      'supplemental_complaint',
      'third_party_complaint',
      'verified_complaint',
    ]);
  });

  it.each<[unknown, string, number]>([
    ['court_order', 'FAM-COURT_ORDER', 15],
    ['notice_of_motion', 'FAM-MOTION', 17],
    ['crane_plan', 'FAM-MISC', 20],
    [null, 'FAM-MISC', 20],
  ])('%j gets %s types (%i)', (value, family, count) => {
    const alternatives = typeAlternatives(value);
    expect(alternatives).toHaveLength(count);
    for (const key of alternatives) expect(TYPE_FAMILY_INDEX.get(key)).toBe(family);
  });
});
