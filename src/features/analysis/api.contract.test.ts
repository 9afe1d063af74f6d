import { connectContractBackend } from '../../test/contractBackend';
import {
  getCaseCoverages,
  getModuleLayout,
  getWorkflowRunStatus,
  listWorkflowRuns,
  listWorkflowTemplates,
  runWorkflowTemplate,
  updateModulePrefs,
} from './api';

const backend = connectContractBackend();
beforeEach(() => backend.signInAs('u-attorney2'));

// Case 3 is on the second attorney's access.
describe('the analysis calls against the local backend', () => {
  it('runs a workflow template on a case and finds the run in the case’s history', async () => {
    const templates = await listWorkflowTemplates();
    expect(templates.length).toBeGreaterThan(0);
    const { run_id } = await runWorkflowTemplate(templates[0]!.id, { case_id: '3' });
    expect((await getWorkflowRunStatus(run_id)).status).toEqual(expect.any(String));
    expect((await listWorkflowRuns(3)).map((r) => r.run_id)).toContain(run_id);
  });

  it('writes a module layout change through the preferences and reads it back', async () => {
    expect(await updateModulePrefs({ kind: 'collapse', key: 'discovery', collapsed: true })).toBe(true);
    expect((await getModuleLayout()).collapsed).toMatchObject({ discovery: true });
  });

  it('reads a case’s coverages', async () => {
    expect(Array.isArray(await getCaseCoverages(3))).toBe(true);
  });
});
