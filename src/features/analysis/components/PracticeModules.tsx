import { useQuery } from '@tanstack/react-query';
import { useMemo } from 'react';
import { toPositiveId } from '../../../lib/ids';
import type { RefreshSignal } from '../../../lib/refreshSignal';
import { useAccessRole } from '../../auth';
import { boundPulse, casePulseQueryOptions } from '../../cases';
import type { CaseDocument, EvidenceCitation } from '../../documents';
import {
  PRACTICE_MODULES,
  groupDocumentsByModule,
  moduleProvenance,
  moduleWorkflows,
  type PracticeModule,
} from '../modules';
import { useModuleLayout } from '../useModuleLayout';
import { useWorkflowRun } from '../useWorkflowRun';
import { useWorkflowTemplates } from '../useWorkflowTemplates';
import { HiddenModulesRow } from './HiddenModulesRow';
import { ModuleCard } from './ModuleCard';
import { ModuleDocumentList } from './ModuleDocumentList';
import { ModuleWorkflows } from './ModuleWorkflows';
import { ProvenanceStrip } from './ProvenanceStrip';
import { WorkProductBody } from './WorkProductBody';

export interface PracticeModulesProps {
  /** The case id as the page address gives it. */
  caseId: string;
  docs: readonly CaseDocument[] | null | undefined;
  /** Shows a document (a record or its id) in the Documents tab, with an optional citation. */
  onOpenDoc: (document: unknown, citation?: EvidenceCitation | null) => void;
  onOpenTab: (tab: string) => void;
  /** "<county> Supreme Court", else the court; for the statutory analysis. */
  venueName?: string | null;
  refreshSignal?: RefreshSignal | null;
}

/** The case's work by stage of defence practice: documents, drafting workflows and work product. */
export function PracticeModules({
  caseId,
  docs,
  onOpenDoc,
  onOpenTab,
  venueName,
  refreshSignal,
}: PracticeModulesProps) {
  const { readOnly } = useAccessRole();
  const { layout, change } = useModuleLayout();
  const templates = useWorkflowTemplates();
  const run = useWorkflowRun(caseId);
  // The page's own pulse query: what its poller reads shows here too.
  const pulseId = toPositiveId(caseId);
  const pulse = useQuery({
    ...casePulseQueryOptions(pulseId ?? 0),
    enabled: pulseId !== null,
    select: boundPulse,
  }).data;
  const groups = useMemo(() => groupDocumentsByModule(docs), [docs]);

  const hidden = PRACTICE_MODULES.filter((m) => layout.hidden[m.key]);
  const shown = PRACTICE_MODULES.filter((m) => !layout.hidden[m.key]);

  const body = (module: PracticeModule) => {
    const workflows = moduleWorkflows(module, templates, readOnly);
    const provenance = moduleProvenance(module.key, pulse);
    return (
      <>
        {provenance && <ProvenanceStrip provenance={provenance} />}
        {module.key === 'work_product' ? (
          <WorkProductBody
            caseId={caseId}
            templates={templates}
            onOpenTab={onOpenTab}
            onOpenDoc={onOpenDoc}
            venueName={venueName}
            refreshSignal={refreshSignal}
          />
        ) : (
          <ModuleDocumentList docs={groups[module.key]} onOpenDoc={onOpenDoc} />
        )}
        {workflows.length > 0 && <ModuleWorkflows title={module.title} workflows={workflows} run={run} />}
      </>
    );
  };

  return (
    <div className="flex flex-col gap-4 p-4 md:p-6">
      {!readOnly && hidden.length > 0 && (
        <HiddenModulesRow modules={hidden} onShow={(key) => change({ kind: 'show', key })} />
      )}
      <div className="grid grid-cols-1 gap-4 2xl:grid-cols-2">
        {shown.map((module) => {
          const collapsed = layout.collapsed[module.key] === true;
          return (
            <ModuleCard
              key={module.key}
              module={module}
              collapsed={collapsed}
              canArrange={!readOnly}
              onToggleCollapsed={() => change({ kind: 'collapse', key: module.key, collapsed: !collapsed })}
              onHide={() => change({ kind: 'hide', key: module.key })}
            >
              {body(module)}
            </ModuleCard>
          );
        })}
      </div>
    </div>
  );
}

export default PracticeModules;
