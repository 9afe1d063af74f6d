import type { CaseDocument } from '../documents';
import { documentDisplayTitle } from './displayTitle';

describe('documentDisplayTitle', () => {
  it.each<[string, CaseDocument, string]>([
    [
      'dates, scanner words, numbers and a trailing "final" go',
      { filename: '2023-04-01_scan_001_deposition_final.pdf' },
      'Deposition',
    ],
    [
      'a trailing "copy" goes, every word is capitalised',
      { filename: 'notice of motion copy.pdf' },
      'Notice Of Motion',
    ],
    [
      'a scanner word that leaves nothing gives the type',
      { filename: 'document_12.pdf', document_type: 'verified_answer' },
      'Verified Answer',
    ],
    ['…or the name itself without a known type', { filename: 'document_12.pdf' }, 'document_12.pdf'],
    ['no name and no type', {}, 'Untitled'],
    [
      '"Untitled" with a type gives the type',
      { filename: 'Untitled', ai_doc_class: 'ime_report' },
      'IME Report',
    ],
    ['"Untitled" without one stays', { filename: 'Untitled' }, 'Untitled'],
    [
      'a Windows path whose last segment is all scanner word keeps the whole path',
      { filename: '  C:\\Users\\clerk\\Scans\\IMG_2041.JPG ' },
      'C:\\Users\\clerk\\Scans\\IMG_2041.JPG',
    ],
    [
      'only the last path segment counts',
      { filename: 'intake/2024/Site Accident Report.pdf' },
      'Site Accident Report',
    ],
    // A generic word is only one when a separator, a digit or the end follows.
    ['"Doctor" keeps its first word', { filename: 'Doctor_report.pdf' }, 'Doctor Report'],
    ['"Images" is no scanner word', { filename: 'images of scaffold.pdf' }, 'Images Of Scaffold'],
    ['"doc" before digits goes', { filename: 'DOC0042 hospital records.pdf' }, 'Hospital Records'],
    [
      'the longest scanner word goes, not its prefix',
      { filename: 'Document - 7 - lien waiver.pdf' },
      'Lien Waiver',
    ],
    ['"copy" inside a word stays', { filename: 'photocopy.pdf' }, 'Photocopy'],
    ['an extension of more than five characters stays', { filename: 'exhibit.backup1' }, 'Exhibit.Backup1'],
    [
      'runs of underscores and blanks become one blank',
      { filename: 'ebt__transcript   day_2.pdf' },
      'Ebt Transcript Day 2',
    ],
    [
      'a letter after any non-word character starts a word',
      { filename: "o'brien affidavit.pdf" },
      "O'Brien Affidavit",
    ],
  ])('%s', (_case, doc, title) => {
    expect(documentDisplayTitle(doc)).toBe(title);
  });
});
