import { checkLayers, describeReport, readLayerOrder, type SourceFile } from './feature-layers';

const LAYERS = [['auth'], ['cases', 'documents'], ['case-page']];
const file = (path: string, ...imports: string[]): SourceFile => ({
  file: path,
  text: imports.join('\n'),
});
const base = [
  file('features/auth/index.ts'),
  file('features/cases/index.ts', "import { useMe } from '../auth';"),
  file('features/documents/index.ts'),
  file('features/case-page/index.ts', "import type { CaseRecord } from '../cases';"),
];

describe('feature layers', () => {
  it('reads the order from the fenced block, lowest layer first', () => {
    const readme = 'Intro\n\n```layers\nauth\ncases, documents\n\ncase-page\n```\nafter';
    expect(readLayerOrder(readme)).toEqual(LAYERS);
    expect(() => readLayerOrder('no block')).toThrow('no ```layers block');
  });

  it('passes imports down through the entries, both of them, static or dynamic', () => {
    const report = checkLayers(
      [
        ...base,
        file(
          'features/case-page/components/Page.tsx',
          "import { CasesGrid } from '../../cases/components';",
          "const Viewer = lazy(() => import('../../documents'));",
        ),
      ],
      LAYERS,
    );
    expect(describeReport(report).ok).toBe(true);
    expect(report.edges).toEqual(['case-page -> cases', 'case-page -> documents', 'cases -> auth']);
  });

  it.each([
    ['an upward import', file('features/auth/me.ts', "import { caseKeys } from '../cases';"), 'againstOrder'],
    [
      'an import within one layer',
      file('features/cases/model.ts', "import type { Doc } from '../documents';"),
      'againstOrder',
    ],
    [
      'a dynamic upward import',
      file('features/auth/lazy.ts', "const page = () => import('../case-page/components');"),
      'againstOrder',
    ],
    ['a deep import', file('features/case-page/x.ts', "import { a } from '../cases/api';"), 'deepImports'],
    [
      'a shared module importing a feature',
      file('lib/x.ts', "import { useMe } from '../features/auth';"),
      'sharedImports',
    ],
    [
      'a feature importing app/',
      file('features/cases/x.ts', "import { boot } from '../../app/boot';"),
      'appImports',
    ],
    ['a feature left out of the order', file('features/reports/index.ts'), 'unplaced'],
  ] as const)('reports %s', (_case, offender, kind) => {
    const report = checkLayers([...base, offender], LAYERS);
    expect(report[kind]).toHaveLength(1);
    const { ok, text } = describeReport(report);
    expect(ok).toBe(false);
    expect(text).toContain(kind === 'unplaced' ? 'reports' : offender.file);
  });

  it('names the features of a cycle', () => {
    const report = checkLayers(
      [...base, file('features/auth/api.ts', "import { caseKeys } from '../cases';")],
      LAYERS,
    );
    expect(report.cycles).toEqual([['auth', 'cases']]);
    expect(describeReport(report).text).toContain('1 feature cycles');
  });

  it('ignores imports inside one feature and of packages', () => {
    const report = checkLayers(
      [
        file(
          'features/auth/index.ts',
          "import { x } from './api/deep/module';",
          "import React from 'react';",
        ),
      ],
      LAYERS,
    );
    expect(report.edges).toEqual([]);
    expect(describeReport(report).ok).toBe(true);
  });
});
