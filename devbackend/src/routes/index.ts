// One module per area; each registers its own /api/ routes.
import type { FastifyInstance } from 'fastify';
import type { Context } from '../context.js';
import { accessRoutes } from './access.js';
import { agentKeyRoutes } from './agentKeys.js';
import { analysisRoutes } from './analysis.js';
import { assignmentRoutes } from './assignments.js';
import { authRoutes } from './auth.js';
import { caseRoutes } from './cases.js';
import { chatRoutes } from './chat.js';
import { docketRoutes } from './docket.js';
import { documentRoutes } from './documents.js';
import { exhibitRoutes } from './exhibits.js';
import { healthRoutes } from './health.js';
import { pipelineOpsRoutes } from './pipeline-ops.js';
import { pipelineRoutes } from './pipeline.js';
import { portalRoutes } from './portal.js';
import { prefsRoutes } from './prefs.js';
import { reportRoutes } from './reports.js';
import { settingsRoutes } from './settings.js';
import { siloRoutes } from './silos.js';
import { telemetryRoutes } from './telemetry.js';
import { threadRoutes } from './thread.js';
import { workflowRoutes } from './workflows.js';

export function registerRoutes(app: FastifyInstance, ctx: Context): void {
  healthRoutes(app);
  authRoutes(app, ctx);
  accessRoutes(app, ctx);
  agentKeyRoutes(app, ctx);
  portalRoutes(app, ctx);
  prefsRoutes(app, ctx);
  settingsRoutes(app, ctx);
  telemetryRoutes(app);
  caseRoutes(app, ctx);
  analysisRoutes(app, ctx);
  assignmentRoutes(app, ctx);
  threadRoutes(app, ctx);
  docketRoutes(app, ctx);
  documentRoutes(app, ctx);
  pipelineRoutes(app, ctx);
  pipelineOpsRoutes(app, ctx);
  chatRoutes(app, ctx);
  siloRoutes(app, ctx);
  exhibitRoutes(app, ctx);
  reportRoutes(app, ctx);
  workflowRoutes(app, ctx);
}
