// One module per area; each registers its own /api/ routes.
import type { FastifyInstance } from 'fastify';
import type { Context } from '../context.js';
import { authRoutes } from './auth.js';
import { healthRoutes } from './health.js';
import { prefsRoutes } from './prefs.js';
import { telemetryRoutes } from './telemetry.js';

export function registerRoutes(app: FastifyInstance, ctx: Context): void {
  healthRoutes(app);
  authRoutes(app, ctx);
  prefsRoutes(app, ctx);
  telemetryRoutes(app);
}
