// Scripted answers of the local assistant. The same question on the same case always gives the
// same answer: drawn from the case's documents, quoting passages that stand in their PDFs with
// page and chunk, with the progress, routing and silo events a real answer streams before it.
import { createHash } from 'node:crypto';
import type { Passage } from '../seed/passages.js';
import { caseSources, type ResponseMode, type ScopeDisclosure, type Source } from './chatSources.js';
import { topicHits, topicOf, type Topic } from './chatTopics.js';
import { caseDocumentRows } from './records.js';
import { ACTIVE_SILOS, siloDocuments } from './silos.js';
import type { State } from './state.js';
import { CASE_STATUSES, type CaseRow, type DocumentRow } from './types.js';

export interface ChatQuestion {
  query: string;
  model: string;
  mode: ResponseMode;
  armedSilos: string[];
  /** The case asked about; null across the portfolio. */
  caseRow: CaseRow | null;
  /** Pinned documents of that case, when the question is restricted to them. */
  pinned: number[] | null;
  /** The cases on the user's access. */
  portfolio: CaseRow[];
}

export interface ChatEvent {
  event: string;
  data: Record<string, unknown>;
}

export interface ScriptedAnswer {
  /** What streams before the final answer, answer text included. */
  events: ChatEvent[];
  /** The final answer, still without the conversation and message ids it gets when stored. */
  answer: Record<string, unknown>;
}

const PROVIDER = 'velbrook';
const GREETING = /^\s*(?:hi|hello|hey|thanks|thank you)\b/i;
// How many documents (or, across the portfolio, cases) an answer cites, and passages of each.
const REACH: Record<ResponseMode, { sources: number; passages: number }> = {
  targeted: { sources: 2, passages: 1 },
  full: { sources: 4, passages: 2 },
};
// Across the portfolio, only this many of the best-ranked cases are read for an example.
const PORTFOLIO_SCAN = 12;

function rank(...parts: (string | number)[]): number {
  return createHash('sha256').update(parts.join('\0')).digest().readUInt32BE(0);
}

const typeOf = (doc: DocumentRow) => doc.confirmed_document_type ?? doc.document_type ?? '';
const label = (doc: DocumentRow) => doc.filename.replace(/\.\w+$/, '');
const caption = (c: CaseRow) => c.case_caption ?? `KES-${c.id}`;

/** The sources best fitting the topic: its document types in order, then the rest. */
function bestSources(sources: Source[], topic: Topic, count: number, pinned: boolean): Source[] {
  if (pinned) return sources.slice(0, count);
  const order = (s: Source) => {
    const at = topic.types.indexOf(typeOf(s.doc));
    return at < 0 ? topic.types.length : at;
  };
  return [...sources].sort((a, b) => order(a) - order(b) || a.doc.id - b.doc.id).slice(0, count);
}

/** The passages of a source that speak most to the topic, in reading order. */
function bestPassages(source: Source, topic: Topic, count: number, query: string): Passage[] {
  return source.passages
    .map((passage, index) => ({
      passage,
      hits: topicHits(topic, passage.quote),
      tie: rank(query, source.doc.id, index),
    }))
    .sort((a, b) => b.hits - a.hits || a.tie - b.tie)
    .slice(0, count)
    .map((p) => p.passage)
    .sort((a, b) => a.char_start - b.char_start);
}

interface Cited {
  doc: DocumentRow;
  passage: Passage;
  /** The answer's line that the passage supports, before its marker. */
  claim: string;
}

function marker({ doc, passage }: Cited): string {
  return `[Doc #${doc.id} ch. ${passage.chunk_index} p. ${passage.page}]`;
}

/** The rows that the intelligence read of a document drew from the cited passage, if it ran. */
function extractedRows(doc: DocumentRow, passage: Passage) {
  if (!doc.has_intelligence) return [];
  return [
    {
      table: 'extracted_facts',
      row_id: doc.id * 1000 + passage.chunk_index,
      cite: `${doc.filename}, p. ${passage.page}`,
    },
    { table: 'timeline_events', row_id: doc.id * 100 + passage.page },
  ];
}

function citationOf(cited: Cited, index: number, run: Record<string, unknown>) {
  const { doc, passage, claim } = cited;
  const score = Math.round((0.94 - index * 0.06) * 1000) / 1000;
  return {
    document_id: doc.id,
    chunk_index: passage.chunk_index,
    page: passage.page,
    quote: passage.quote,
    citation_text: `${doc.filename}, p. ${passage.page}`,
    filename: doc.filename,
    document_type: typeOf(doc) || null,
    document_date: doc.document_date,
    rerank_score: score,
    source_locator: {
      page_start: passage.page,
      page_end: passage.page,
      char_start: passage.char_start,
      char_end: passage.char_end,
      confidence: { page_numbers: 'rendered_pdf', char_offsets: 'normalized_whitespace' },
    },
    evidence_trace: {
      trace_status: 'chunk_explicit',
      confidence: { rerank_score: score },
      extraction_refs: extractedRows(doc, passage),
      model_run: run,
      assertion_text: claim,
    },
  };
}

function statusLine(cases: CaseRow[]): string {
  const counts = CASE_STATUSES.map(
    (status) => [status, cases.filter((c) => c.case_status === status).length] as const,
  );
  return counts
    .filter(([, n]) => n > 0)
    .map(([status, n]) => `${n} ${status.replace('_', ' ')}`)
    .join(' · ');
}

interface Draft {
  text: string;
  cited: Cited[];
  sources: Source[];
  hitState: 'cited' | 'uncited' | 'no_usable_sources';
}

async function caseDraft(
  state: State,
  q: ChatQuestion,
  c: CaseRow,
  topic: Topic,
): Promise<{ draft: Draft; disclosure: ScopeDisclosure }> {
  const { sources, disclosure } = await caseSources(state, c, q.pinned, q.mode);
  const uncited = (text: string, hitState: Draft['hitState']) => ({
    disclosure,
    draft: { text: `**${caption(c)}**\n\n${text}`, cited: [], sources, hitState },
  });
  if (GREETING.test(q.query))
    return uncited(
      'Ask me about this case file: the accident, the Labor Law claims, the injuries, the defenses or the insurance.',
      'uncited',
    );
  if (!sources.length)
    return uncited(
      'No document in scope has readable text yet, so there is nothing to answer from.',
      'no_usable_sources',
    );
  const reach = REACH[q.mode];
  const cited: Cited[] = [];
  for (const source of bestSources(sources, topic, reach.sources, q.pinned !== null))
    for (const passage of bestPassages(source, topic, reach.passages, q.query))
      cited.push({
        doc: source.doc,
        passage,
        claim: `${label(source.doc)}, p. ${passage.page}: “${passage.quote}”`,
      });
  const lines = [
    `**${topic.title}** — ${caption(c)}`,
    '',
    topic.intro,
    '',
    ...cited.map((item) => `- ${item.claim} ${marker(item)}`),
  ];
  if (q.mode === 'full') lines.push('', '**What to verify next**', ...topic.verify.map((v) => `- ${v}`));
  return { disclosure, draft: { text: lines.join('\n'), cited, sources, hitState: 'cited' } };
}

async function portfolioDraft(state: State, q: ChatQuestion, topic: Topic): Promise<Draft> {
  const reach = REACH[q.mode];
  const ranked = [...q.portfolio].sort((a, b) => rank(q.query, a.id) - rank(q.query, b.id));
  const cited: Cited[] = [];
  const used: Source[] = [];
  for (const c of ranked.slice(0, PORTFOLIO_SCAN)) {
    if (cited.length >= reach.sources) break;
    const { sources } = await caseSources(state, c, null, q.mode);
    const best = bestSources(sources, topic, 1, false)[0];
    if (!best || !topic.types.includes(typeOf(best.doc))) continue;
    const passage = bestPassages(best, topic, 1, q.query)[0]!;
    used.push(best);
    cited.push({ doc: best.doc, passage, claim: `**KES-${c.id}** ${caption(c)}: “${passage.quote}”` });
  }
  const head = `**Across your portfolio** — ${q.portfolio.length} case${q.portfolio.length === 1 ? '' : 's'} on your access`;
  const summary = statusLine(q.portfolio);
  const lines = [head, ...(summary ? ['', summary] : [])];
  if (cited.length)
    lines.push(
      '',
      `${topic.title}, from the case files:`,
      '',
      ...cited.map((item) => `- ${item.claim} ${marker(item)}`),
    );
  else lines.push('', 'No case on your access holds a readable document on this question yet.');
  return {
    text: lines.join('\n'),
    cited,
    sources: used,
    hitState: cited.length ? 'cited' : 'no_usable_sources',
  };
}

/** The silos armed for the question that the assistant knows, in arming order. */
function siloEvents(state: State, q: ChatQuestion) {
  const armed = ACTIVE_SILOS.filter((silo) => q.armedSilos.includes(silo.slug)).sort(
    (a, b) => q.armedSilos.indexOf(a.slug) - q.armedSilos.indexOf(b.slug),
  );
  const docs = q.caseRow
    ? caseDocumentRows(state, q.caseRow.id)
    : q.portfolio.flatMap((c) => caseDocumentRows(state, c.id));
  const where = q.caseRow ? 'in this case' : 'across the portfolio';
  const running = armed.map((silo) => ({ silo: silo.name, tool: `${silo.slug}_lookup`, status: 'running' }));
  const done = armed.map((silo) => {
    const n = siloDocuments(silo, docs).length;
    const summary = n ? `${n} linked document${n === 1 ? '' : 's'} ${where}` : 'No linked documents in scope';
    return { silo: silo.name, tool: `${silo.slug}_lookup`, status: 'done', summary };
  });
  return { running, done, used: armed.map((silo) => silo.name) };
}

/** A correction the documents support: a case still listed as active while a note of issue is on file. */
function statusProposal(c: CaseRow, sources: Source[], topic: Topic) {
  if (topic.title !== 'Case posture' || !['active', 'in_suit'].includes(c.case_status ?? '')) return null;
  const note = sources.find((s) => typeOf(s.doc) === 'note_of_issue');
  const passage = note?.passages.find((p) => p.quote.includes('READINESS FOR TRIAL'));
  if (!note || !passage) return null;
  return {
    proposal_id: `cp-${c.id}-case_status-trial_ready`,
    field: 'case_status',
    current_value: c.case_status,
    corrected_value: 'trial_ready',
    source_document_id: note.doc.id,
    source_quote: passage.quote,
    rationale: 'A note of issue with a certificate of readiness is on file, so the case is ready for trial.',
  };
}

/** The words of the text with the blanks after each: the pieces an answer streams in. */
export function answerTokens(text: string): string[] {
  return text.match(/\s+|\S+\s*/g) ?? [];
}

export async function scriptAnswer(state: State, q: ChatQuestion): Promise<ScriptedAnswer> {
  const topic = topicOf(q.query);
  const c = q.caseRow;
  const built = c
    ? await caseDraft(state, q, c, topic)
    : { draft: await portfolioDraft(state, q, topic), disclosure: null };
  const { draft } = built;
  const scope = c ? (q.pinned ? 'selected_documents' : 'within_case') : 'cross_portfolio';
  const kind = c ? (q.pinned ? 'documents' : 'case') : 'portfolio';
  const route = { route: `${kind}_${q.mode}`, provider: PROVIDER, model: `velbrook-${q.model}` };
  const contextTokens = Math.round(
    (q.query.length + draft.sources.flatMap((s) => s.passages).reduce((n, p) => n + p.quote.length, 0)) / 4,
  );
  const run = { ...route, context_tokens: contextTokens };
  const citations = draft.cited.map((item, index) => citationOf(item, index, run));
  const cited = [...new Set(draft.cited.map((item) => item.doc.id))];
  const effective = c ? draft.sources.map((s) => s.doc.id) : cited;
  const disclosure: ScopeDisclosure = built.disclosure ?? {
    rejected_count: 0,
    non_operative_count: 0,
    empty_text_document_ids: [],
    budget_omitted_document_ids: [],
  };
  const silos = siloEvents(state, q);
  const receipt = {
    schema: 'chat_provenance.v1',
    record_type: 'modeled',
    response_scope: scope,
    source_hit_state: draft.hitState,
    decision_code: null,
    case_id: c?.id ?? null,
    contributing_case_ids: c ? [c.id] : [...new Set(draft.cited.map((item) => item.doc.case_id))],
    effective_document_ids: effective,
    cited_document_ids: cited,
    locators: draft.cited.map(({ doc, passage }) => ({
      document_id: doc.id,
      chunk_index: passage.chunk_index,
      claimed_page: passage.page,
    })),
    answer_sha256: createHash('sha256').update(draft.text).digest('hex'),
    scope_disclosure: disclosure,
  };
  const proposal = c ? statusProposal(c, draft.sources, topic) : null;
  const events: ChatEvent[] = [
    { event: 'status', data: { stage: 'assembling_context' } },
    ...silos.running.map((data) => ({ event: 'silo_activity', data })),
    { event: 'status', data: { stage: 'querying_model', context_tokens: contextTokens } },
    { event: 'route', data: route },
    ...silos.done.map((data) => ({ event: 'silo_activity', data })),
    { event: 'status', data: { stage: 'streaming_response' } },
    ...answerTokens(draft.text).map((text) => ({ event: 'token', data: { text } })),
    ...(proposal ? [{ event: 'correction_proposal', data: proposal }] : []),
  ];
  return {
    events,
    answer: {
      full_text: draft.text,
      model: route.model,
      route: route.route,
      citations,
      silos_used: silos.used,
      scoped_document_ids: q.pinned ?? [],
      response_scope: scope,
      effective_document_ids: effective,
      source_hit_state: draft.hitState,
      scope_disclosure: disclosure,
      receipt,
      follow_up_suggestions: topic.followUps,
      context_tokens: contextTokens,
    },
  };
}
