// The demo portfolio: New York Labor Law construction-injury cases drawn
// deterministically from the name pools in portfolio.json.
import pools from './portfolio.json' with { type: 'json' };
import firms from './firms.json' with { type: 'json' };
import { seededRandom } from './random.js';
import type { CaseRow } from '../store/types.js';

export const PORTFOLIO_SIZE = 72;
/** The largest portfolio a stress run may ask for. */
export const MAX_PORTFOLIO_SIZE = 5000;

function isoDate(year: number, month: number, day: number): string {
  return `${year}-${String(month).padStart(2, '0')}-${String(day).padStart(2, '0')}`;
}

export function buildPortfolio(size = PORTFOLIO_SIZE): CaseRow[] {
  const rnd = seededRandom(20261216);
  const cases: CaseRow[] = [];
  for (let id = 1; id <= size; id++) {
    const claimant = pools.claimants[(id - 1) % pools.claimants.length]!;
    const defendant = rnd.pick(pools.defendants);
    const owner = rnd.pick(pools.owners);
    const venue = rnd.pick(pools.venues);
    const lossYear = rnd.int(2019, 2025);
    const accidentDate = isoDate(lossYear, rnd.int(1, 12), rnd.int(1, 28));
    const filedYear = Math.min(lossYear + rnd.int(0, 2), 2026);
    const firm = firms[(id * 7) % firms.length]!;
    const employer = rnd.pick(pools.employers);
    const sections = pools.sections.filter(() => rnd.chance(0.45));
    if (!sections.includes('240(1)') && rnd.chance(0.7)) sections.unshift('240(1)');
    const status = rnd.pick(pools.statuses);
    const presuit = status === 'pre_suit';
    const docketCount = presuit ? 0 : rnd.int(4, 60);
    // A few captions arrive from the court feed in upper case, as NYSCEF writes them.
    const mechanism = rnd.pick(pools.mechanisms);
    const caption = rnd.chance(0.15)
      ? `${claimant.toUpperCase()} v. ${defendant.toUpperCase()}, ET AL.`
      : `${claimant} v. ${defendant}, et al.`;
    cases.push({
      id,
      firm_id: firm.id,
      case_caption: caption,
      claimant_name: claimant,
      nyscef_index_number: presuit ? null : `${venue.prefix}${String(rnd.int(10000, 99999))}/${filedYear}`,
      court: `${venue.county} Supreme Court`,
      county: venue.county,
      accident_date: accidentDate,
      operating_entity: defendant,
      premises_owner: owner,
      // Some cases leave the hot flag unset; the client then falls back to its name rule.
      is_priority: rnd.chance(0.2) ? true : rnd.chance(0.8) ? false : null,
      defense_firm: firm.name,
      docket_entry_count: presuit ? null : docketCount,
      last_docket_count: presuit ? null : docketCount,
      case_status: status,
      assigned_judge: presuit ? null : rnd.pick(pools.judges),
      plaintiff_employer: employer,
      claim: { claimant_name: claimant, plaintiff_employer: employer, employer },
      labor_law_sections: sections,
      accident_mechanism: mechanism,
      incident_summary: `${claimant.split(' ')[0]} ${mechanism} at a site owned by ${owner}.`,
      current_counsel: [
        {
          role: 'plaintiff',
          counsel_firm_name: rnd.pick(['Sacks & Sacks LLP', 'Gorayeb & Associates', 'Pillinger Miller']),
        },
        { role: 'defendant', counsel_firm_name: firm.name },
      ],
    });
  }
  return cases;
}
