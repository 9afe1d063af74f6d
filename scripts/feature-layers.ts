// Checks the web client's import rules: features import only features of lower layers (the
// order of src/README.md), only through their entries, with no cycle among them; shared
// folders import no feature, and nothing but app/ imports app/.
//   node --import tsx scripts/feature-layers.ts
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';

/** The files another feature may import: the barrel and the views' entry. */
export const FEATURE_ENTRIES: readonly string[] = ['index', 'components'];
/** Folders of src/ that features build on and that import no feature. */
const SHARED_FOLDERS: readonly string[] = ['lib', 'components', 'theme', 'test'];

export interface SourceFile {
  /** Path under src/, with forward slashes (`features/cases/api.ts`). */
  file: string;
  text: string;
}

export interface ImportEdge {
  file: string;
  specifier: string;
  /** The imported module, under src/ and without its extension. */
  target: string;
}

export interface LayerReport {
  features: string[];
  /** Feature pairs with at least one import, as "from -> to". */
  edges: string[];
  againstOrder: string[];
  cycles: string[][];
  deepImports: string[];
  sharedImports: string[];
  appImports: string[];
  unplaced: string[];
}

/**
 * The layers, lowest first, from the fenced `layers` block of the README: one line per layer,
 * its features separated by commas.
 */
export function readLayerOrder(readme: string): string[][] {
  const block = /```layers\n([\s\S]*?)```/.exec(readme);
  if (!block) throw new Error('src/README.md has no ```layers block');
  return block[1]!
    .split('\n')
    .map((line) => line.split(',').map((name) => name.trim()))
    .map((names) => names.filter(Boolean))
    .filter((names) => names.length > 0);
}

/** Relative imports of a module, static and dynamic, resolved under src/. */
export function importsOf({ file, text }: SourceFile): ImportEdge[] {
  const { importedFiles } = ts.preProcessFile(text, true, true);
  return importedFiles
    .map((entry) => entry.fileName)
    .filter((specifier) => specifier.startsWith('.'))
    .map((specifier) => ({
      file,
      specifier,
      target: path.posix
        .normalize(path.posix.join(path.posix.dirname(file), specifier))
        .replace(/\.tsx?$/, ''),
    }));
}

const featureOf = (modulePath: string): string | null => /^features\/([^/]+)/.exec(modulePath)?.[1] ?? null;
const topFolderOf = (modulePath: string): string => modulePath.split('/')[0]!;

/** Strongly connected groups of more than one feature (Tarjan's, with an explicit stack). */
export function cyclesOf(
  nodes: readonly string[],
  edges: ReadonlyMap<string, ReadonlySet<string>>,
): string[][] {
  const index = new Map<string, number>();
  const low = new Map<string, number>();
  const onStack = new Set<string>();
  const stack: string[] = [];
  const groups: string[][] = [];
  let counter = 0;
  for (const root of nodes) {
    if (index.has(root)) continue;
    const work: { node: string; next: string[] }[] = [];
    const enter = (node: string) => {
      index.set(node, counter);
      low.set(node, counter);
      counter += 1;
      stack.push(node);
      onStack.add(node);
      work.push({ node, next: [...(edges.get(node) ?? [])] });
    };
    enter(root);
    while (work.length > 0) {
      const frame = work[work.length - 1]!;
      const next = frame.next.shift();
      if (next !== undefined) {
        if (!index.has(next)) enter(next);
        else if (onStack.has(next)) low.set(frame.node, Math.min(low.get(frame.node)!, index.get(next)!));
        continue;
      }
      work.pop();
      const parent = work[work.length - 1];
      if (parent) low.set(parent.node, Math.min(low.get(parent.node)!, low.get(frame.node)!));
      if (low.get(frame.node) !== index.get(frame.node)) continue;
      const group: string[] = [];
      let member: string;
      do {
        member = stack.pop()!;
        onStack.delete(member);
        group.push(member);
      } while (member !== frame.node);
      if (group.length > 1) groups.push(group.sort());
    }
  }
  return groups;
}

/** Every rule broken by the given modules (tests excluded by the caller). */
export function checkLayers(files: readonly SourceFile[], layers: readonly string[][]): LayerReport {
  const rank = new Map(layers.flatMap((names, level) => names.map((name) => [name, level] as const)));
  const features = [
    ...new Set(files.map((f) => featureOf(f.file)).filter((f): f is string => f !== null)),
  ].sort();
  const graph = new Map<string, Set<string>>();
  const report: LayerReport = {
    features,
    edges: [],
    againstOrder: [],
    cycles: [],
    deepImports: [],
    sharedImports: [],
    appImports: [],
    unplaced: features.filter((feature) => !rank.has(feature)),
  };
  for (const edge of files.flatMap(importsOf)) {
    const from = featureOf(edge.file);
    const to = featureOf(edge.target);
    const line = `${edge.file} imports ${edge.specifier}`;
    const folder = topFolderOf(edge.file);
    if (topFolderOf(edge.target) === 'app' && folder !== 'app') report.appImports.push(line);
    if (SHARED_FOLDERS.includes(folder) && to !== null) report.sharedImports.push(line);
    if (from === null || to === null || from === to) continue;
    if (!graph.has(from)) graph.set(from, new Set());
    graph.get(from)!.add(to);
    // A folder import is its index.
    const entry = edge.target.slice(`features/${to}/`.length) || 'index';
    if (!FEATURE_ENTRIES.includes(entry)) report.deepImports.push(line);
    const [fromRank, toRank] = [rank.get(from), rank.get(to)];
    if (fromRank !== undefined && toRank !== undefined && toRank >= fromRank) report.againstOrder.push(line);
  }
  report.edges = [...graph].flatMap(([from, tos]) => [...tos].map((to) => `${from} -> ${to}`)).sort();
  report.cycles = cyclesOf(features, graph);
  return report;
}

const isTestSupport = (file: string) => /\.test\.tsx?$/.test(file) || file.startsWith('test/');

/** The client's modules under `srcDir`, tests and their helpers left out. */
export function readSources(srcDir: string): SourceFile[] {
  return readdirSync(srcDir, { recursive: true, encoding: 'utf8' })
    .map((file) => file.split(path.sep).join('/'))
    .filter((file) => /\.tsx?$/.test(file) && !isTestSupport(file))
    .map((file) => ({ file, text: readFileSync(path.join(srcDir, file), 'utf8') }));
}

export function describeReport(report: LayerReport): { ok: boolean; text: string } {
  const sections: [string, string[]][] = [
    ['features missing from the layer order', report.unplaced],
    ['imports against the layer order', report.againstOrder],
    ['feature cycles', report.cycles.map((group) => group.join(' <-> '))],
    ["imports past a feature's entries", report.deepImports],
    ['shared modules importing a feature', report.sharedImports],
    ['imports of app/ from outside it', report.appImports],
  ];
  const summary =
    `feature layers: ${report.features.length} features, ${report.edges.length} feature edges, ` +
    sections.map(([title, found]) => `${found.length} ${title}`).join(', ');
  const details = sections
    .filter(([, found]) => found.length > 0)
    .map(([title, found]) => `${title}:\n${found.map((line) => `  ${line}`).join('\n')}`);
  return { ok: details.length === 0, text: [summary, ...details].join('\n') };
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const srcDir = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'src');
  const layers = readLayerOrder(readFileSync(path.join(srcDir, 'README.md'), 'utf8'));
  const { ok, text } = describeReport(checkLayers(readSources(srcDir), layers));
  console.log(text);
  process.exitCode = ok ? 0 : 1;
}
