import { ROLE_ACCESS, landingPathForRole } from './roleAccess';

describe('landingPathForRole', () => {
  it.each([
    ['cfo', '/reports'],
    ['admin', '/cases'],
    ['attorney', '/cases'],
    ['viewer', '/cases'],
    ['paralegal', null],
    ['', null],
    [undefined, null],
    [null, null],
  ])('lands %j on %j', (role, path) => {
    expect(landingPathForRole(role)).toBe(path);
  });
});

describe('ROLE_ACCESS', () => {
  it.each([
    ['cases', ['admin', 'attorney', 'viewer']],
    ['work', ['admin', 'attorney']],
    ['reports', ['admin', 'attorney', 'cfo']],
    ['account', ['admin', 'attorney', 'cfo', 'viewer']],
  ] as const)('lets %s serve %j', (surface, roles) => {
    expect(ROLE_ACCESS[surface]).toEqual(roles);
  });

  it('cannot be changed at run time', () => {
    expect(() => (ROLE_ACCESS.work as string[]).push('viewer')).toThrow(TypeError);
    expect(Object.isFrozen(ROLE_ACCESS)).toBe(true);
  });

  it('lands every known role on a surface it may open', () => {
    const surfaceOf = { '/cases': 'cases', '/reports': 'reports' } as const;
    for (const role of ['admin', 'attorney', 'viewer', 'cfo']) {
      const landing = landingPathForRole(role) as keyof typeof surfaceOf;
      expect(ROLE_ACCESS[surfaceOf[landing]]).toContain(role);
    }
  });
});
