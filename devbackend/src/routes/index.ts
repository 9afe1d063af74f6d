// One module per area; each registers its own /api/ routes.
import type { FastifyInstance } from 'fastify';
import type { Context } from '../context.js';
import { healthRoutes } from './health.js';
import { prefsRoutes } from './prefs.js';

export function registerRoutes(app: FastifyInstance, ctx: Context): void {
  healthRoutes(app);
  prefsRoutes(app, ctx);
}
