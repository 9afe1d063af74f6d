import { docIdOf } from '../../lib/ids';
import { caseDocuments, displayTypeKey, documentSourceLabel, type CaseDocument } from './model';

describe('documentSourceLabel', () => {
  it.each<[unknown, string | null]>([
    ['NYSCEF', 'NYSCEF'],
    ['L_Drive', 'L Drive'],
    ['Manual_Upload', 'Upload'],
    ['Google_Drive', 'Google Drive'],
    ['Fax_Inbox', 'Fax_Inbox'],
    ['hasOwnProperty', 'hasOwnProperty'],
    ['', null],
    [null, null],
  ])('%j reads %j', (source, label) => {
    expect(documentSourceLabel(source)).toBe(label);
  });
});

describe('displayTypeKey', () => {
  it.each<[CaseDocument | null, string]>([
    [{ document_type: 'verified_complaint', ai_doc_class: 'complaint' }, 'verified_complaint'],
    // A correction is kept beside the classifier's type, and wins.
    [{ document_type: 'medical_record', confirmed_document_type: 'msj_affirmation' }, 'msj_affirmation'],
    [{ document_type: 'medical_record', confirmed_document_type: '' }, 'medical_record'],
    [{ document_type: null, ai_doc_class: 'complaint' }, 'complaint'],
    [{ document_type: '', ai_doc_class: '' }, 'unknown'],
    [{}, 'unknown'],
    [null, 'unknown'],
  ])('%j → %s', (doc, key) => {
    expect(displayTypeKey(doc)).toBe(key);
  });
});

describe('document identity', () => {
  it.each<[CaseDocument, number | null]>([
    [{ document_id: null, id: 7 }, 7],
    [{ document_id: '12' }, 12],
    [{ filename: 'no id.pdf' }, null],
    [{ document_id: 0, id: null }, null],
  ])('%j has id %j', (doc, id) => {
    expect(docIdOf(doc)).toBe(id);
  });
});

describe('caseDocuments', () => {
  it('reads a malformed list defensively', () => {
    expect(caseDocuments({ 0: { id: 1 } })).toEqual([]);
    expect(caseDocuments(null)).toEqual([]);
    expect(caseDocuments([{ id: 1 }, null, 'x', { id: 2 }])).toEqual([{ id: 1 }, { id: 2 }]);
  });
});
