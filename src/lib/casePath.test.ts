import { apiErrorStatus } from './api';
import { casePath, pathId } from './casePath';

const refusal = (call: () => unknown) => {
  try {
    call();
  } catch (error) {
    return { message: (error as Error).message, status: apiErrorStatus(error) };
  }
  return null;
};

describe('ids in request paths', () => {
  it.each([
    [7, 7],
    ['12', 12],
  ])('takes %j as %j', (value, id) => {
    expect(pathId(value, 'Trace error')).toBe(id);
  });

  it.each([['012'], [' 12'], ['4&case_id=5'], [1.5], [-1], [0], [null]])(
    'refuses %j as a missing record would be answered, with the status or the message only',
    (value) => {
      expect(refusal(() => pathId(value, 'Case API error'))).toEqual({
        message: 'Case API error: 404',
        status: 404,
      });
      expect(refusal(() => pathId(value, 'Retry error', { withStatus: false }))).toEqual({
        message: 'Retry error: 404',
        status: undefined,
      });
    },
  );

  it('builds a case path only from a case id', () => {
    expect(casePath('3', 'Thread error', '/messages')).toBe('/api/cases/3/messages');
    expect(refusal(() => casePath('3/../4', 'Thread error'))).toEqual({
      message: 'Thread error: 404',
      status: 404,
    });
  });
});
