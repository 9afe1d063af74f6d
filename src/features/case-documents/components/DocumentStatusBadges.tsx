import type { CaseDocument } from '../../documents';
import { statusBadges } from '../statusBadges';

export function DocumentStatusBadges({ doc }: { doc: CaseDocument }) {
  const badges = statusBadges(doc);
  if (badges.length === 0) return null;
  return (
    <span className="flex flex-wrap gap-1">
      {badges.map((badge) => (
        <span
          key={badge.text}
          title={badge.title}
          data-operational-state={badge.operationalState}
          className={`rounded px-1.5 py-0.5 text-caption leading-none font-medium ${badge.className}`}
        >
          {badge.text}
        </span>
      ))}
    </span>
  );
}
