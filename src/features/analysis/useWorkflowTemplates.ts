// The workflow templates, read once when the Modules tab opens; a failure offers none.
import { useEffect, useState } from 'react';
import { isRecord } from '../../lib/records';
import { listWorkflowTemplates } from './api';
import type { WorkflowTemplate } from './model';

export function useWorkflowTemplates(): WorkflowTemplate[] {
  const [templates, setTemplates] = useState<WorkflowTemplate[]>([]);
  useEffect(() => {
    let live = true;
    listWorkflowTemplates().then(
      (answer) => {
        if (!live || !Array.isArray(answer)) return;
        setTemplates(answer.filter((t): t is WorkflowTemplate => isRecord(t) && typeof t.id === 'string'));
      },
      () => {},
    );
    return () => {
      live = false;
    };
  }, []);
  return templates;
}
