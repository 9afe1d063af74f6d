import type { ActionItem } from '../../cases';
import { dueText, priorityTone, statusText, statusTone, type ChipTone } from '../briefing';
import { CHIP, CHIP_TONES, SECTION_HEADING, type Tone } from './tones';

const TONE: Record<ChipTone, Tone> = {
  red: 'bad',
  amber: 'warning',
  green: 'good',
  accent: 'accent',
  neutral: 'neutral',
};

/** The case's action items, in the order the backend sent them. */
export function ActionItems({ items }: { items: readonly ActionItem[] }) {
  return (
    <section
      aria-label="Action Items"
      className="flex flex-col gap-2 rounded-lg border border-kes-border-subtle bg-paper p-4"
    >
      <h2 className={SECTION_HEADING}>Action Items</h2>
      <ul className="flex flex-col divide-y divide-kes-border-subtle">
        {items.map((item, index) => {
          const due = dueText(item.deadline);
          return (
            <li
              key={String(item.id ?? item.action_item_id ?? index)}
              className="flex flex-wrap items-center gap-2 py-2"
            >
              <span className="min-w-0 flex-1 text-ui text-kes-ink">{item.action}</span>
              {due && <span className="font-mono text-mono-xs text-kes-muted">{due}</span>}
              <span className={`${CHIP} ${CHIP_TONES[TONE[priorityTone(item.priority)]]}`}>
                {item.priority}
              </span>
              <span className={`${CHIP} min-w-6 ${CHIP_TONES[TONE[statusTone(item.status)]]}`}>
                {statusText(item.status)}
              </span>
            </li>
          );
        })}
      </ul>
    </section>
  );
}
