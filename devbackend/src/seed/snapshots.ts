// The sealed application snapshots of the demo cases (every fifth case with a verified
// complaint): a superseded first version and a current one. Across the cases they carry every
// review state, stale and current ones, facts whose document ids resolve and one whose id does
// not, an edge citing a fact missing from the index, and authorities whose official source is
// available, a gap, or an address that is no web address.
import type { CaseRow, DocumentRow, SnapshotRow } from '../store/types.js';

const DAY = 24 * 3600 * 1000;
const iso = (ms: number) => new Date(ms).toISOString();

/** A quote that really stands on a page of a document, for sealed facts and analyses. */
export function quoteFrom(doc: DocumentRow, pattern: RegExp): { page: number; quote: string } | null {
  for (const [index, text] of (doc.pages ?? []).entries()) {
    const match = pattern.exec(text);
    if (match) return { page: index + 1, quote: match[0] };
  }
  return null;
}

// By case id / 5, modulo 7; "awaiting_partner_signoff" is a state the client does not know.
const REVIEW_STATES = [
  'rejected',
  'needs_revision',
  'approval_expired_or_stale',
  'live_projection_unavailable',
  'awaiting_partner_signoff',
  'unreviewed',
  'approved',
];
const LAW_STATUSES = ['requires_attorney_official_source_receipt', 'current', null];

const AUTHORITIES = [
  {
    selection_key: 'runner-v-nyse',
    caption: 'Runner v. New York Stock Exch., Inc.',
    citation: '13 N.Y.3d 599 (2009)',
    official_source_binding: {
      official_reporter_citation: '13 N.Y.3d 599',
      official_source_status: 'available',
      official_source_uri: 'https://reporter.example.gov/ny3d/13/599',
    },
  },
  {
    selection_key: 'ross-v-curtis-palmer',
    caption: 'Ross v. Curtis-Palmer Hydro-Elec. Co.',
    citation: '81 N.Y.2d 494 (1993)',
    official_source_binding: {
      official_reporter_citation: null,
      official_source_status: 'gap',
      official_source_gap: {
        code: 'not_in_online_reporter',
        checked_at: '2026-11-20',
        catalog_uri: 'https://catalog.example.gov/search?cite=81+N.Y.2d+494',
      },
    },
  },
  {
    // A binding whose address would run script if it were followed.
    selection_key: 'blake-v-nhs',
    caption: 'Blake v. Neighborhood Hous. Servs. of N.Y. City',
    citation: '1 N.Y.3d 280 (2003)',
    official_source_binding: {
      official_reporter_citation: '1 N.Y.3d 280',
      official_source_status: 'available',
      official_source_uri: 'javascript:alert(document.domain)',
    },
  },
];

/** The document id of a sealed fact that names no document. */
export const UNRESOLVABLE_DOCUMENT_ID = 'ACC-REPORT-ORIGINAL';

function payload(c: CaseRow, version: number, complaint: DocumentRow, report: DocumentRow | undefined) {
  const device = quoteFrom(complaint, /Defendants failed to furnish[^.]*240\(1\)/)!;
  const incident = report && quoteFrom(report, /Description of incident: [^.]*/);
  const witnesses = report && quoteFrom(report, /Witnesses: [^.;]*/);
  const ordinal = c.id / 5;
  const facts: Record<string, unknown>[] = [
    {
      fact_ref: `f-${c.id}-1`,
      document_id: complaint.id,
      locator: { page_number: device.page, citation_text: `Verified Complaint, p. ${device.page}` },
      verbatim_quote: device.quote,
      subject: 'Defendants',
      predicate: 'failed to furnish',
      object_text: 'safety devices',
      review_state: 'approved',
    },
  ];
  if (incident && witnesses)
    facts.push(
      {
        fact_ref: `f-${c.id}-2`,
        document_id: report!.id,
        locator: { page_number: incident.page, citation_text: `Site Accident Report, p. ${incident.page}` },
        verbatim_quote: incident.quote,
        subject: 'The worker',
        predicate: 'was injured',
        object_text: null,
        review_state: 'unreviewed',
      },
      {
        fact_ref: `f-${c.id}-3`,
        document_id: UNRESOLVABLE_DOCUMENT_ID,
        locator: { page_number: witnesses.page, citation_text: 'Site Accident Report (original scan)' },
        verbatim_quote: witnesses.quote,
        review_state: 'unreviewed',
      },
    );
  const valid = REVIEW_STATES[ordinal % 7] !== 'rejected';
  return {
    memo_projection: {
      conclusion: {
        statement: `A triable issue of fact exists on the Labor Law 240(1) claim of ${c.claimant_name}.`,
      },
      applications: [
        {
          edge_id: `e-${c.id}-1`,
          proposition: 'The complaint pleads the failure to furnish a proper safety device.',
          fact_ref: `f-${c.id}-1`,
          authority_refs: ['runner-v-nyse'],
          direction: 'supports_plaintiff',
          confidence: 0.82,
          rationale: 'Pleaded elevation hazard and device failure.',
        },
        ...(incident
          ? [
              {
                edge_id: `e-${c.id}-2`,
                proposition: 'The accident report ties the injury to the elevation differential.',
                fact_ref: `f-${c.id}-2`,
                authority_refs: ['ross-v-curtis-palmer'],
                direction: 'supports_plaintiff',
                confidence: 0.64,
                rationale: { method: 'bm25', matched_tokens: ['incident', 'worker'], lexical_score: 0.41237 },
              },
            ]
          : []),
      ],
      counterapplications: incident
        ? [
            {
              edge_id: `e-${c.id}-3`,
              proposition: 'The original report names witnesses who may place the worker off the device.',
              fact_ref: `f-${c.id}-3`,
              authority_refs: ['blake-v-nhs'],
              direction: 'supports_defense',
              confidence: 0.38,
              rationale: 'Sole proximate cause remains open until the witnesses are deposed.',
            },
          ]
        : [],
      unresolved: {
        included_edges: [
          {
            edge_id: `e-${c.id}-4`,
            proposition: 'A tie-off point was available on the level the worker fell from.',
            fact_ref: `f-${c.id}-9`,
            authority_refs: ['blake-v-nhs'],
            direction: 'supports_defense',
            confidence: null,
            rationale: null,
          },
        ],
        review_exclusions: [{ edge_id: `e-${c.id}-5`, decision: 'excluded_as_duplicative' }],
        authority_gaps: [{ gap_id: `gap-${c.id}-ross` }],
      },
      conflicts: [
        { description: 'The foreman’s account and the accident report differ on the tie-off point.' },
      ],
      missing_facts: ['Whether a tie-off point was available', { step: 'Obtain the site safety plan' }],
      law: {
        authority_refs: ['runner-v-nyse', 'ross-v-curtis-palmer', 'blake-v-nhs'],
        current_law_status: LAW_STATUSES[ordinal % 3],
      },
      source_receipt: {
        scope_digest: `sha256:scope-${c.id}-${version}-0f3a9c2e41b7d85a6c09e1f4`,
        corpus_version: '2026.11',
        corpus_root: `sha256:corpus-ny-labor-law-${version}-9be4c1`,
        record_manifest_digest: `sha256:record-${c.id}-${version}-77d0e2a95c13b48f`,
      },
    },
    source_index: { facts, authorities: AUTHORITIES },
    citation_validation: {
      valid,
      validated_edge_count: valid ? 4 : 3,
      validated_fact_ref_count: facts.length,
      validated_authority_ref_count: 3,
      errors: valid ? [] : [`Edge e-${c.id}-4 cites fact f-${c.id}-9, which the source index lacks`],
    },
  };
}

export function caseSnapshots(c: CaseRow, docs: DocumentRow[], nextId: () => number): SnapshotRow[] {
  if (c.id % 5 !== 0) return [];
  const complaint = docs.find((d) => d.document_type === 'verified_complaint');
  if (!complaint || !quoteFrom(complaint, /Defendants failed to furnish[^.]*240\(1\)/)) return [];
  const report = docs.find((d) => d.document_type === 'accident_report');
  const ordinal = c.id / 5;
  const older = nextId();
  const current = nextId();
  const created = Date.parse(complaint.created_at);
  const stale = ordinal % 4 === 1;
  return [
    {
      id: older,
      case_id: c.id,
      superseded_by_id: current,
      snapshot_version: 1,
      created_at: iso(created + DAY),
      stale_at: iso(created + 20 * DAY),
      stale_reason: 'Superseded by a newer snapshot',
      review_state: 'approved',
      payload: payload(c, 1, complaint, report),
    },
    {
      id: current,
      case_id: c.id,
      superseded_by_id: null,
      snapshot_version: 2,
      created_at: iso(created + 21 * DAY),
      stale_at: stale ? iso(created + 40 * DAY) : null,
      // Every other stale one leaves its reason out.
      stale_reason: stale && ordinal % 8 === 1 ? 'A deposition transcript was filed after sealing.' : null,
      review_state: REVIEW_STATES[ordinal % 7]!,
      payload: payload(c, 2, complaint, report),
    },
  ];
}
