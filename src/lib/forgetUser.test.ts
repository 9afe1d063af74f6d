import { forgetUser, onForgetUser } from './forgetUser';

describe('forgetUser', () => {
  it('runs every registered reset on each call', () => {
    const first = vi.fn();
    const second = vi.fn();
    onForgetUser(first);
    onForgetUser(second);
    forgetUser();
    forgetUser();
    expect(first).toHaveBeenCalledTimes(2);
    expect(second).toHaveBeenCalledTimes(2);
  });
});
