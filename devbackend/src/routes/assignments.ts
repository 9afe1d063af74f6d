// Counsel of a case: anyone who may see the case reads it; administrators and the case's own
// admins add and remove people.
import type { FastifyInstance } from 'fastify';
import { NO_BODY, object, oneOf, text, type SchemaTypes } from '../bodySchema.js';
import type { Context } from '../context.js';
import { fail, forbidden } from '../http.js';
import {
  ASSIGNMENT_ROLES,
  assignable,
  assignmentRecord,
  canManageAssignments,
  caseAssignments,
  type AssignmentRow,
} from '../store/assignments.js';
import { caseScope } from './scope.js';

const COUNSEL = object(
  { user_id: text({ refusal: 'user_id must name an active user' }) },
  { role: oneOf(ASSIGNMENT_ROLES, { refusal: `role must be one of ${ASSIGNMENT_ROLES.join(', ')}` }) },
);

export function assignmentRoutes(server: FastifyInstance, ctx: Context): void {
  const app = server.withTypeProvider<SchemaTypes>();
  const managedCase = async (request: Parameters<typeof caseScope>[1]) => {
    const scope = await caseScope(ctx, request, true);
    if (!canManageAssignments(ctx.store.state, scope.user, scope.c.id))
      forbidden("Only administrators and the case's admins can change its counsel");
    return scope;
  };

  app.get('/api/cases/:id/assignments', async (request) => {
    const { c } = await caseScope(ctx, request);
    const state = ctx.store.state;
    return caseAssignments(state, c.id).map((row) => assignmentRecord(state, row));
  });

  app.post('/api/cases/:id/assignments', { schema: { body: COUNSEL } }, async (request, reply) => {
    const { c } = await managedCase(request);
    const state = ctx.store.state;
    const userId = request.body.user_id;
    const role = request.body.role ?? 'assigned';
    const user = state.users.find((u) => u.id === userId);
    if (!user || !user.is_active) fail(422, 'user_id must name an active user');
    if (!assignable(state, user, c)) fail(422, `${user.full_name ?? user.email} has no access to this case`);
    if (caseAssignments(state, c.id).some((a) => a.user_id === user.id))
      fail(409, `${user.full_name ?? user.email} is already assigned to this case`);
    const row: AssignmentRow = {
      case_id: c.id,
      user_id: user.id,
      role,
      assigned_at: new Date().toISOString(),
    };
    state.assignments.push(row);
    return reply.code(201).send(assignmentRecord(state, row));
  });

  app.delete('/api/cases/:id/assignments/:userId', { schema: { body: NO_BODY } }, async (request, reply) => {
    const { c } = await managedCase(request);
    const userId = (request.params as { userId: string }).userId;
    const state = ctx.store.state;
    const before = state.assignments.length;
    state.assignments = state.assignments.filter((a) => !(a.case_id === c.id && a.user_id === userId));
    if (state.assignments.length === before) fail(404, 'Not assigned to this case');
    return reply.code(204).send();
  });
}
