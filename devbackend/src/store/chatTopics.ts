// What a question to the local assistant is about, read from its words: each topic names the
// documents that answer it best, how the answer opens, and what to ask or check next.

export interface Topic {
  title: string;
  /** Words (lower case, matched as substrings) that point to the topic. */
  words: string[];
  /** Document types that answer it, best first. */
  types: string[];
  intro: string;
  followUps: string[];
  verify: string[];
}

export const TOPICS: Topic[] = [
  {
    title: 'How the accident happened',
    words: ['accident', 'happen', 'fell', 'fall', 'incident', 'struck', 'mechanism'],
    types: ['accident_report', 'ebt_plaintiff', 'daily_field_report', 'workers_comp_filing'],
    intro: 'The record describes the accident this way:',
    followUps: ['Was a safety device available at the site?', "Summarize the plaintiff's deposition"],
    verify: [
      'Match the time of the accident across the site report and the daily field report.',
      'Identify the witnesses the site accident report names.',
    ],
  },
  {
    title: 'Injuries and treatment',
    words: ['injur', 'medical', 'treatment', 'hospital', 'damages', 'ime', 'fracture', 'surgery'],
    types: ['medical_record', 'bill_of_particulars', 'ime_report'],
    intro: 'The medical evidence shows:',
    followUps: ['What did the IME conclude?', 'Which injuries does the bill of particulars claim?'],
    verify: [
      'Obtain the treating records behind any claimed surgery.',
      'Compare the IME findings with the bill of particulars.',
    ],
  },
  {
    title: 'Labor Law claims',
    words: ['240', '241', 'labor law', 'claim', 'allege', 'complaint', 'plead', 'liab', 'scaffold'],
    types: ['verified_complaint', 'summons_with_notice', 'bill_of_particulars'],
    intro: 'The pleadings put these claims at issue:',
    followUps: ['Which Industrial Code sections are cited?', 'Is there a sole proximate cause defense?'],
    verify: [
      'Confirm which Industrial Code sections support the 241(6) claim.',
      'Check that the pleaded safety devices fit the accident mechanism.',
    ],
  },
  {
    title: 'Defenses',
    words: ['defen', 'sole proximate', 'affirmative', 'comparative', 'dismiss', 'summary judgment'],
    types: ['verified_answer', 'msj_motion', 'ebt_defendant'],
    intro: 'The defense position rests on:',
    followUps: ['Summarize the summary judgment motion', 'What did the site superintendent testify?'],
    verify: [
      'Tie the sole proximate cause defense to testimony about available devices.',
      'Check the motion schedule against the note of issue.',
    ],
  },
  {
    title: 'Insurance and tender',
    words: ['insur', 'coverage', 'tender', 'indemn', 'additional insured', 'carrier', 'policy'],
    types: ['certificate_of_insurance', 'tender_letter', 'construction_contract'],
    intro: 'On insurance and risk transfer, the file holds:',
    followUps: ['Has the tender been accepted?', 'What does the contract say about indemnification?'],
    verify: ['Request the policy itself, not only the certificate.', 'Diary the tender response deadline.'],
  },
  {
    title: 'Control of the work',
    words: ['control', 'supervis', 'means and methods', 'foreman', 'direct'],
    types: ['ebt_defendant', 'ebt_plaintiff', 'construction_contract', 'msj_motion'],
    intro: 'On who directed and controlled the work:',
    followUps: ['What did the plaintiff say about his foreman?', 'Which contract article covers safety?'],
    verify: [
      "Compare the superintendent's testimony with the contract's safety article.",
      'Identify who supplied the safety devices on site.',
    ],
  },
  {
    title: 'Case posture',
    words: ['status', 'posture', 'stage', 'trial', 'note of issue', 'ready', 'deadline', 'discovery'],
    types: ['note_of_issue', 'preliminary_conference_order', 'summons_with_notice', 'msj_motion'],
    intro: 'Where the case stands:',
    followUps: ['What discovery deadlines were ordered?', 'Is a summary judgment motion pending?'],
    verify: [
      'Confirm the note of issue date against the preliminary conference order.',
      'Check whether any discovery remains outstanding.',
    ],
  },
];

export const DEFAULT_TOPIC: Topic = {
  title: 'Key evidence',
  words: [],
  types: ['verified_complaint', 'accident_report', 'medical_record', 'ebt_plaintiff'],
  intro: 'The key evidence on file:',
  followUps: ['How did the accident happen?', 'Which Labor Law claims are pleaded?'],
  verify: [
    'Confirm the accident date across the complaint and the site report.',
    'Check the medical record against the injuries claimed.',
  ],
};

/** The topic whose words the question uses most (the first such one on a tie), else the default. */
export function topicOf(question: string): Topic {
  const text = question.toLowerCase();
  let best = DEFAULT_TOPIC;
  let bestHits = 0;
  for (const topic of TOPICS) {
    const hits = topic.words.filter((word) => text.includes(word)).length;
    if (hits > bestHits) {
      best = topic;
      bestHits = hits;
    }
  }
  return best;
}

/** How many of the topic's words a passage uses. */
export function topicHits(topic: Topic, text: string): number {
  const lower = text.toLowerCase();
  return topic.words.filter((word) => lower.includes(word)).length;
}
