import { canSeeCase, canWrite, caseForUser, visibleCases } from './access.js';
import { seedState } from './state.js';

const state = seedState();
const user = (id: string) => state.users.find((u) => u.id === id)!;

describe('case access', () => {
  it.each([
    ['u-admin', true],
    ['u-cfo', true],
    ['u-paralegal', false],
  ])('%s sees the whole portfolio: %s', (id, all) => {
    expect(visibleCases(state, user(id)).length === state.cases.length).toBe(all);
  });

  it('firm members see their firm’s cases and their direct grants only', () => {
    const viewer = user('u-viewer');
    const seen = visibleCases(state, viewer);
    expect(seen.length).toBeGreaterThan(0);
    for (const c of seen) expect(c.firm_id === viewer.org_id || c.id === 40).toBe(true);
    expect(seen.some((c) => c.id === 40 && c.firm_id !== viewer.org_id)).toBe(true);
  });

  it('tells a missing case (404) from one outside the user’s access (403)', () => {
    const attorney = user('u-attorney');
    const other = state.cases.find((c) => !canSeeCase(state, attorney, c))!;
    expect(() => caseForUser(state, attorney, 99999)).toThrow(expect.objectContaining({ status: 404 }));
    expect(() => caseForUser(state, attorney, other.id)).toThrow(expect.objectContaining({ status: 403 }));
  });

  it.each([
    ['u-admin', true],
    ['u-attorney', true],
    ['u-viewer', false],
    ['u-cfo', false],
    ['u-paralegal', false],
  ])('%s may write: %s', (id, allowed) => {
    expect(canWrite(user(id))).toBe(allowed);
  });
});

describe('seed', () => {
  it('is a New York construction-injury portfolio', () => {
    expect(state.cases.length).toBeGreaterThanOrEqual(60);
    for (const c of state.cases) {
      expect(c.court).toBe(`${c.county} Supreme Court`);
      if (c.nyscef_index_number) expect(c.nyscef_index_number).toMatch(/^\d{6}\/20\d\d$/);
    }
    expect(new Set(state.cases.map((c) => c.county)).size).toBeGreaterThan(4);
  });

  it('gives every reset a fresh copy', () => {
    const a = seedState();
    a.cases[0]!.is_priority = true;
    a.users.pop();
    const b = seedState();
    expect(b.users.length).toBe(state.users.length);
    expect(b.cases[0]!.is_priority).toBe(state.cases[0]!.is_priority);
  });
});
