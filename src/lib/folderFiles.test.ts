import { extensionOf } from './folderFiles';

describe('extensionOf', () => {
  it.each([
    ['Report.PDF', '.pdf'],
    ['notes.pdf.bak', '.bak'],
    ['README', ''],
    ['.hidden', '.hidden'],
  ])('%s → %j', (name, extension) => {
    expect(extensionOf(name)).toBe(extension);
  });
});
