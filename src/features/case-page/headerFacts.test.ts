import type { CaseRecord } from '../cases';
import { headerFacts, MalformedCaseRecordError } from './headerFacts';

describe('the case header’s facts', () => {
  it('shows every fact the record has, in order, with its display form', () => {
    const record: CaseRecord = {
      nyscef_index_number: '512345/2023',
      court: 'Supreme Court',
      county: 'new_york',
      claim: { employer: 'Skyline Steel' },
      accident_date: '2023-03-05',
      case_status: 'trial_ready',
      document_intelligence: { last_analyzed_at: '2024-06-02T10:00:00Z' },
      case_briefing: { generated_at: 'not a time' },
    };
    expect(headerFacts(record)).toEqual([
      { label: 'Index', value: '512345/2023' },
      { label: 'Court', value: 'Supreme Court' },
      { label: 'Venue', value: 'New York County' },
      { label: 'Employer', value: 'Skyline Steel' },
      { label: 'Accident', value: '03/05/2023' },
      { label: 'Status', value: 'Trial Ready' },
      { label: 'Updated', value: 'Jun 2, 2024' },
    ]);
  });

  it('leaves out what is missing or empty', () => {
    expect(headerFacts({ court: '', county: null, case_status: 'active' })).toEqual([
      { label: 'Status', value: 'Active' },
    ]);
  });

  it.each<[string, unknown]>([
    ['court', { name: 'Supreme Court' }],
    ['nyscef_index_number', ['512345/2023']],
    ['county', true],
  ])('refuses a %s of the wrong kind with a plain message', (field, value) => {
    const record = { [field]: value } as CaseRecord;
    expect(() => headerFacts(record)).toThrow(new MalformedCaseRecordError(field));
    expect(() => headerFacts(record)).toThrow(`The case record's ${field} cannot be shown.`);
  });
});
