// The in-memory state, rebuilt from the seed on every start and every test reset.
import firms from '../seed/firms.json' with { type: 'json' };
import users from '../seed/users.json' with { type: 'json' };
import grants from '../seed/case-grants.json' with { type: 'json' };
import { SEED_NOW, buildCaseFiles, type CaseFiles } from '../seed/casefiles.js';
import { fillLargeCase, type LargeCase } from '../seed/largeCase.js';
import { buildPortfolio, PORTFOLIO_SIZE } from '../seed/portfolio.js';
import { queueFiles } from '../seed/queueFiles.js';
import { seededAgentKeys } from './agentKeys.js';
import { seedSubmissions, type SubmissionRow } from './submissions.js';
import { seedAssignments, type AssignmentRow } from './assignments.js';
import type {
  AccountLinkRow,
  AnalysisBinding,
  AgentKeyRow,
  CaseGrant,
  ConversationRow,
  CaseRow,
  DocumentRow,
  FirmRow,
  MailRow,
  PrefsRow,
  ProviderKeyRow,
  UserRow,
  WorkflowOutcome,
  WorkflowRow,
  WorkflowRunRow,
} from './types.js';
import { ThreadIndex } from './threadIndex.js';
import { seedWorkflowRuns } from './workflowRuns.js';

/** The case files (documents, notes, thread, dockets and the rest) with everything around them. */
export interface State extends CaseFiles {
  users: UserRow[];
  firms: FirmRow[];
  cases: CaseRow[];
  caseGrants: CaseGrant[];
  /** Each user's preference object, by user id; written whole. */
  prefs: Record<string, PrefsRow>;
  workflows: WorkflowRow[];
  /** Runs of the drafting templates. */
  workflowRuns: WorkflowRunRow[];
  accountLinks: AccountLinkRow[];
  outbox: MailRow[];
  agentKeys: AgentKeyRow[];
  /** Users' own model-provider keys, as digests. */
  providerKeys: ProviderKeyRow[];
  /** The highest id each table has handed out, so an id freed by a deletion is never reused. */
  issuedIds: Record<string, number>;
  conversations: ConversationRow[];
  /** The thread's entries by case, in time order. */
  threadIndex: ThreadIndex;
  /** Counsel assigned to each case. */
  assignments: AssignmentRow[];
  /** Workflows told (through the test control surface) to end otherwise than completed. */
  workflowOutcomes: WorkflowOutcome[];
  /** The workflows' own clock (epoch ms) while the test control surface holds it; else real time. */
  workflowClock: number | null;
  /** Cases whose analysis answers the test control surface binds wrongly, by case id. */
  analysisBindings: Record<number, AnalysisBinding>;
  /** Case folders handed over by client organisations. */
  submissions: SubmissionRow[];
  /** Set through the test control surface: why an approval's processing run does not start. */
  submissionBatchError: string | null;
  /** Which report the silo probe gives, as the test control surface sets it. */
  siloHealth: SiloHealthMode;
}

/** The seed's people are the same people after every reset, so their tokens stay theirs. */
export const SEED_STAMP = 'seed';

export type SiloHealthMode = 'canned' | 'empty' | 'failing';

/** The next free id of a table. */
export function nextId<T>(rows: readonly T[], id: (row: T) => number): number {
  return rows.reduce((max, row) => Math.max(max, id(row)), 0) + 1;
}

/**
 * Stores a document under the next free id, taken in the same step, so documents made side by
 * side (each awaiting its file's parse) never share one.
 */
export function storeDocument(state: State, doc: DocumentRow): DocumentRow {
  doc.id = nextId(state.documents, (d) => d.id);
  state.documents.push(doc);
  return doc;
}

/**
 * The next id of a table whose rows can be deleted: above every id it ever handed out, so
 * nothing that still names a deleted row (a token, a link) can come to mean a new one.
 */
export function takeId<T>(state: State, table: string, rows: readonly T[], id: (row: T) => number): number {
  const taken = Math.max(state.issuedIds[table] ?? 0, nextId(rows, id) - 1) + 1;
  state.issuedIds[table] = taken;
  return taken;
}

export function seedState(portfolioSize = PORTFOLIO_SIZE, largeCase: LargeCase | null = null): State {
  // Cases and their files are built new on every call, sharing nothing with the seed pools;
  // only the imported tables are copied, so a reset never sees what an earlier run changed.
  const cases = buildPortfolio(portfolioSize);
  const agentKeys = seededAgentKeys();
  const people = (structuredClone(users) as Omit<UserRow, 'stamp'>[]).map((u) => ({
    ...u,
    stamp: SEED_STAMP,
  }));
  const workflowRuns = seedWorkflowRuns(cases, people);
  const files = buildCaseFiles(cases);
  files.documents.push(...queueFiles(cases, files.documents));
  if (largeCase) fillLargeCase(files.documents, largeCase);
  return {
    users: people,
    firms: structuredClone(firms) as FirmRow[],
    cases,
    caseGrants: structuredClone(grants) as CaseGrant[],
    prefs: {},
    ...files,
    threadIndex: new ThreadIndex(files.thread),
    workflows: [],
    workflowRuns,
    accountLinks: [],
    outbox: [],
    agentKeys,
    providerKeys: [],
    // Seeded rows count as handed out.
    issuedIds: {
      agentKeys: nextId(agentKeys, (k) => k.id) - 1,
      workflowRuns: nextId(workflowRuns, (r) => r.run_id) - 1,
    },
    conversations: [],
    assignments: seedAssignments(cases, people, new Date(SEED_NOW).toISOString()),
    workflowOutcomes: [],
    workflowClock: null,
    analysisBindings: {},
    submissions: seedSubmissions(),
    submissionBatchError: null,
    siloHealth: 'canned',
  };
}

/** Holds the current state; reset swaps in a fresh seed of the same portfolio size. */
export class Store {
  private current: State;
  constructor(
    private readonly portfolioSize = PORTFOLIO_SIZE,
    private readonly largeCase: LargeCase | null = null,
  ) {
    this.current = seedState(portfolioSize, largeCase);
  }
  get state(): State {
    return this.current;
  }
  reset(): void {
    this.current = seedState(this.portfolioSize, this.largeCase);
  }
}
