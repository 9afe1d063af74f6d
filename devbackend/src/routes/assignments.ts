// Counsel of a case: anyone who may see the case reads it; administrators and the case's own
// admins add and remove people.
import type { FastifyInstance } from 'fastify';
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
import { caseScope, jsonBody } from './scope.js';

export function assignmentRoutes(app: FastifyInstance, ctx: Context): void {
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

  app.post('/api/cases/:id/assignments', async (request, reply) => {
    const { c } = await managedCase(request);
    const body = jsonBody(request);
    const state = ctx.store.state;
    const userId = typeof body.user_id === 'string' ? body.user_id : '';
    const role = body.role ?? 'assigned';
    if (!ASSIGNMENT_ROLES.includes(role as AssignmentRow['role']))
      fail(422, `role must be one of ${ASSIGNMENT_ROLES.join(', ')}`);
    const user = state.users.find((u) => u.id === userId);
    if (!user || !user.is_active) fail(422, 'user_id must name an active user');
    if (!assignable(state, user, c)) fail(422, `${user.full_name ?? user.email} has no access to this case`);
    if (caseAssignments(state, c.id).some((a) => a.user_id === user.id))
      fail(409, `${user.full_name ?? user.email} is already assigned to this case`);
    const row: AssignmentRow = {
      case_id: c.id,
      user_id: user.id,
      role: role as AssignmentRow['role'],
      assigned_at: new Date().toISOString(),
    };
    state.assignments.push(row);
    return reply.code(201).send(assignmentRecord(state, row));
  });

  app.delete('/api/cases/:id/assignments/:userId', async (request, reply) => {
    const { c } = await managedCase(request);
    const userId = (request.params as { userId: string }).userId;
    const state = ctx.store.state;
    const before = state.assignments.length;
    state.assignments = state.assignments.filter((a) => !(a.case_id === c.id && a.user_id === userId));
    if (state.assignments.length === before) fail(404, 'Not assigned to this case');
    return reply.code(204).send();
  });
}
