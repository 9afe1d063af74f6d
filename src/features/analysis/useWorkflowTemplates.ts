// The workflow templates, read once when the Modules tab opens; a failure offers none.
import { useQuery } from '@tanstack/react-query';
import { workflowTemplatesQueryOptions } from './api';
import type { WorkflowTemplate } from './model';

const NONE: readonly WorkflowTemplate[] = Object.freeze([]);

export function useWorkflowTemplates(): readonly WorkflowTemplate[] {
  return useQuery(workflowTemplatesQueryOptions()).data ?? NONE;
}
