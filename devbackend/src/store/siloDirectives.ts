// The engine's cross-silo directives for a case: what reading its silos together says to do next,
// derived from which documents the case holds and what its record says.
import { caseDocumentRows } from './records.js';
import type { State } from './state.js';
import type { CaseRow } from './types.js';

export interface SiloDirective {
  id: string;
  directive_type: string;
  priority: string;
  title: string;
  description: string;
}

export function siloDirectives(state: State, c: CaseRow): SiloDirective[] {
  const types = new Set(
    caseDocumentRows(state, c.id).map((d) => d.confirmed_document_type ?? d.document_type ?? ''),
  );
  const directives: SiloDirective[] = [];
  const add = (key: string, directive: Omit<SiloDirective, 'id'>) =>
    directives.push({ id: `${c.id}-${key}`, ...directive });
  if (types.has('note_of_issue') && ['active', 'in_suit'].includes(c.case_status ?? ''))
    add('posture', {
      directive_type: 'posture',
      priority: 'High',
      title: 'Case status lags the note of issue',
      description: 'The docket silo holds a note of issue while the case is still listed as pre-trial.',
    });
  if (types.has('ime_report') && types.has('medical_record'))
    add('medical', {
      directive_type: 'cross_check',
      priority: 'Normal',
      title: 'Reconcile the IME with the treating records',
      description:
        'The medical silo holds both an IME and treating records; compare the findings on causation.',
    });
  if (types.has('certificate_of_insurance') && !types.has('tender_letter'))
    add('tender', {
      directive_type: 'coverage',
      priority: 'High',
      title: 'No tender letter on file',
      description:
        'A certificate of insurance names an additional insured, but no tender to the carrier is on file.',
    });
  return directives;
}
