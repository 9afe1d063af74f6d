// The in-memory state, rebuilt from the seed on every start and every test reset.
import firms from '../seed/firms.json' with { type: 'json' };
import users from '../seed/users.json' with { type: 'json' };
import grants from '../seed/case-grants.json' with { type: 'json' };
import { buildPortfolio } from '../seed/portfolio.js';
import type { CaseGrant, CaseRow, FirmRow, PrefsRow, UserRow } from './types.js';

export interface State {
  users: UserRow[];
  firms: FirmRow[];
  cases: CaseRow[];
  caseGrants: CaseGrant[];
  /** Each user's preference object, by user id; written whole. */
  prefs: Record<string, PrefsRow>;
}

export function seedState(): State {
  // Deep copies, so a reset never sees what an earlier run changed.
  return structuredClone({
    users: users as UserRow[],
    firms: firms as FirmRow[],
    cases: buildPortfolio(),
    caseGrants: grants as CaseGrant[],
    prefs: {},
  });
}

/** Holds the current state; reset swaps in a fresh seed. */
export class Store {
  private current: State = seedState();
  get state(): State {
    return this.current;
  }
  reset(): void {
    this.current = seedState();
  }
}
