import { updateButtonView } from './updateButtonView';

describe('updateButtonView', () => {
  it.each<[string | null, string, string | null, string, boolean]>([
    [null, 'Update Intelligence', null, 'plain', false],
    ['no_work', 'Intelligence up to date', null, 'plain', true],
    ['blocked', 'Update Intelligence blocked — failures require review', null, 'warning', true],
    [
      'error',
      'Update Intelligence did not start',
      'No durable workflow was confirmed — try again',
      'warning',
      true,
    ],
    [
      'unconfirmed:1',
      'Still processing 1 document',
      'Large documents may still be running — check back or refresh',
      'warning',
      true,
    ],
    [
      'unconfirmed:4',
      'Still processing 4 documents',
      'Large documents may still be running — check back or refresh',
      'warning',
      true,
    ],
    [
      'unconfirmed',
      'Processing started',
      'Completion not yet confirmed — check back or refresh',
      'warning',
      true,
    ],
    ['processing:1', 'Processing 1 document…', null, 'plain', false],
    ['processing:3', 'Processing 3 documents…', null, 'plain', false],
    ['progress:7:10:3', 'Processing… 3 remaining (7 of 10 extracted)', null, 'plain', false],
    ['progress:7:10', 'Processing… 7 of 10 extracted', null, 'plain', false],
    ['done:2', 'Intelligence updated — 2 processed', null, 'success', true],
  ])('%s reads %j', (status, text, note, look, dismissable) => {
    expect(updateButtonView(status)).toMatchObject({ text, note, look, dismissable, spins: !dismissable });
  });
});
