import {
  complexityTone,
  initialForm,
  intakeTarget,
  isRunNotFound,
  lockedCaseOf,
  runGoesOn,
  runHint,
  runStatusTone,
} from './model';

describe('lockedCaseOf', () => {
  it.each<[unknown, number | null]>([
    [12, 12],
    ['12', 12],
    [0, null],
    [-3, null],
    ['twelve', null],
    ['012', null],
    [null, null],
    [1.5, null],
  ])('%j → %j', (value, locked) => {
    expect(lockedCaseOf(value)).toBe(locked);
  });
});

describe('intakeTarget', () => {
  const form = (patch = {}) => ({ ...initialForm(null), ...patch });
  it.each([
    [
      'a new case with a claimant',
      form({ claimantName: ' Ana Ruiz ' }),
      null,
      { effectiveMode: 'new', targetChosen: true, caseIdToSend: null },
    ],
    [
      'a new case with a blank claimant',
      form({ claimantName: '   ' }),
      null,
      { targetChosen: false, caseIdToSend: null },
    ],
    [
      'an existing case chosen',
      form({ mode: 'resume', selectedCase: '7' }),
      null,
      { targetChosen: true, caseIdToSend: 7 },
    ],
    [
      'an existing case not chosen yet',
      form({ mode: 'resume' }),
      null,
      { targetChosen: false, caseIdToSend: null },
    ],
    [
      'locked: the case, whatever the form says',
      form({ mode: 'new', selectedCase: '3' }),
      12,
      { effectiveMode: 'resume', effectiveCase: '12', targetChosen: true, caseIdToSend: 12 },
    ],
  ])('%s', (_label, value, locked, expected) => {
    expect(intakeTarget(value, locked)).toMatchObject(expected);
  });

  it('sends the folder id of a sharing link', () => {
    expect(
      intakeTarget(form({ folderText: 'https://drive.google.com/drive/folders/AbC-1?usp=sharing' }), null)
        .folderRef,
    ).toBe('AbC-1');
  });

  it.each([
    ['new', 'Enter a claimant name to run.'],
    ['resume', 'Select a case to run.'],
  ] as const)('the hint without a target in mode %s', (mode, hint) => {
    const value = form({ mode });
    expect(runHint(value, intakeTarget(value, null))).toBe(hint);
  });
});

describe('run status', () => {
  it.each([
    ['COMPLETED', 'green', false],
    ['RUNNING', 'accent', true],
    ['started', 'accent', true],
    ['already_running', 'accent', true],
    ['CONTINUED_AS_NEW', 'accent', true],
    ['FAILED', 'red', false],
    ['CANCELED', 'red', false],
    ['CANCELLED', 'red', false],
    ['TERMINATED', 'red', false],
    ['TIMED_OUT', 'red', false],
    ['PAUSED', 'neutral', true],
    [null, 'neutral', true],
  ])('%j: tone %s, followed on %s', (status, tone, goesOn) => {
    expect(runStatusTone(status)).toBe(tone);
    expect(runGoesOn(status)).toBe(goesOn);
  });

  it.each([
    ['Intake run not found', true],
    ['Run status error: 404', true],
    ['Run status error: 500', false],
    ['Failed to fetch', false],
  ])('%j is a missing run: %s', (message, missing) => {
    expect(isRunNotFound(new Error(message))).toBe(missing);
  });
});

describe('complexityTone', () => {
  it.each([
    ['low', 'green'],
    ['medium', 'amber'],
    ['high', 'red'],
    ['extreme', 'neutral'],
    [undefined, 'neutral'],
  ])('%j → %s', (value, tone) => {
    expect(complexityTone(value)).toBe(tone);
  });
});
