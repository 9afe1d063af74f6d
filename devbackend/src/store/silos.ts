// The intelligence silos the assistant can consult, and which case documents each one covers
// (by document type, matched as a substring).
import type { DocumentRow } from './types.js';

export interface SiloRow {
  slug: string;
  name: string;
  description: string;
  active: boolean;
  keywords: string[];
}

export const SILOS: SiloRow[] = [
  {
    slug: 'docket',
    name: 'Docket',
    description: 'Court filings, orders and motion practice',
    active: true,
    keywords: ['court_order', 'motion', 'summons', 'notice_of_entry', 'stipulation'],
  },
  {
    slug: 'discovery',
    name: 'Discovery',
    description: 'Depositions, demands, responses and particulars',
    active: true,
    keywords: ['ebt', 'discovery_demand', 'response', 'bill_of_particulars'],
  },
  {
    slug: 'medical',
    name: 'Medical',
    description: 'Treatment records, examinations and imaging',
    active: true,
    keywords: ['medical_report', 'physician_note', 'mri_report', 'ime'],
  },
  {
    slug: 'billing',
    name: 'Billing and liens',
    description: 'Medical bills, claims and liens',
    active: true,
    keywords: ['medical_bill', 'cfo_claim', 'lien'],
  },
  {
    slug: 'coverage',
    name: 'Coverage',
    description: 'Policies, coverage letters and denials',
    active: true,
    keywords: ['policy', 'coverage_letter', 'denial'],
  },
  {
    slug: 'dravolt',
    name: 'Dravolt provider registry',
    description: '',
    active: false,
    keywords: ['fraudemic', 'rico_alert', 'provider_registry'],
  },
  {
    slug: 'correspondence',
    name: 'Correspondence',
    description: 'Letters and memoranda between counsel and carriers',
    active: true,
    keywords: ['attorney_correspondence', 'letter', 'memo'],
  },
];

/** The silos a question may arm. */
export const ACTIVE_SILOS = SILOS.filter((silo) => silo.active);

/** The documents a silo covers. */
export function siloDocuments(silo: SiloRow, docs: DocumentRow[]): DocumentRow[] {
  return docs.filter((doc) => {
    const type = (doc.confirmed_document_type ?? doc.document_type ?? '').toLowerCase();
    return silo.keywords.some((keyword) => type.includes(keyword));
  });
}
