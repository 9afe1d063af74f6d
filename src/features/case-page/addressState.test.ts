import {
  pinnedDocumentIds,
  readCaseAddress,
  withDefense,
  withDocsState,
  withoutPin,
  withoutSidecar,
  withSidecar,
  withTab,
} from './addressState';

const params = (query: string) => new URLSearchParams(query);
const read = (query: string) => readCaseAddress(params(query));

describe('reading the case address', () => {
  it.each([
    ['', { tab: 'Overview', sidecar: null, pinned: [], docsView: 'folders', docsQuery: '' }],
    ['tab=Nonsense', { tab: 'Overview' }],
    ['tab=docket', { tab: 'Overview' }],
    ['tab=Docket', { tab: 'Docket' }],
    ['chat=1', { sidecar: 'ask' }],
    ['sidecar=bogus&chat=0', { sidecar: null }],
    ['sidecar=bogus&chat=1', { sidecar: 'ask' }],
    ['sidecar=corr&chat=1', { sidecar: 'corr' }],
    ['sidecar=preview&doc=12,abc,12&doc=009', { sidecar: 'preview', pinned: [12, 9] }],
    ['docs_view=timeline&docs_query=crane%20log', { docsView: 'timeline', docsQuery: 'crane log' }],
    ['docs_view=grid', { docsView: 'folders' }],
  ])('%s', (query, expected) => {
    expect(read(query)).toMatchObject(expected);
  });
});

describe('pinned documents', () => {
  it.each<[unknown[], number[]]>([
    [[' 5 , 7,5'], [5, 7]],
    [['0', '-3', '1.5', '1e3', ''], []],
    [['9007199254740992', '9007199254740991'], [9007199254740991]],
    [[12, '0012'], [12]],
  ])('%j gives %j', (values, ids) => {
    expect(pinnedDocumentIds(values)).toEqual(ids);
  });
});

describe('writing the case address', () => {
  it.each<[string, (p: URLSearchParams) => URLSearchParams, string]>([
    [
      'opening a mode drops the old chat flag and keeps the pins',
      (p) => withSidecar(p, 'intel'),
      'tab=Docket&doc=3&sidecar=intel',
    ],
    [
      'opening with documents replaces the pins with valid ids once each',
      (p) => withSidecar(p, 'corr', [9, 'x', 9, 4]),
      'tab=Docket&sidecar=corr&doc=9&doc=4',
    ],
    [
      'an unknown mode closes the sidecar and drops every pin',
      (p) => withSidecar(p, 'bogus', [4]),
      'tab=Docket',
    ],
    [
      'a documents state sets a valid view and the query',
      (p) => withSidecar(p, 'ask', null, { view: 'list', query: 'deposition' }),
      'tab=Docket&doc=3&sidecar=ask&docs_view=list&docs_query=deposition',
    ],
    ['closing removes chat, sidecar and pins', (p) => withoutSidecar(p), 'tab=Docket'],
    ['choosing Overview removes the tab', (p) => withTab(p, 'Overview'), 'chat=1&doc=3'],
    ['an unknown tab removes the tab', (p) => withTab(p, 'Nonsense'), 'chat=1&doc=3'],
    ['the defense tab closes the sidecar in the same step', (p) => withDefense(p), 'tab=Defense'],
    ['unpinning keeps the other pins in order', (p) => withoutPin(p, 3), 'tab=Docket&chat=1'],
  ])('%s', (_, write, expected) => {
    const before = params('tab=Docket&chat=1&doc=3');
    expect(write(before).toString()).toBe(expected);
    expect(before.toString()).toBe('tab=Docket&chat=1&doc=3');
  });

  it('a documents state given while opening with an empty query removes the old query', () => {
    const next = withSidecar(params('docs_query=old&docs_view=list'), 'ask', null, {
      view: 'nope',
      query: '',
    });
    expect(next.toString()).toBe('docs_view=list&sidecar=ask');
  });

  it.each([
    [{ view: 'timeline' }, 'docs_view=timeline&docs_query=old'],
    [{ query: 'crane' }, 'docs_view=list&docs_query=crane'],
    [{ query: '' }, 'docs_view=list'],
    [{ view: 'bogus', query: undefined }, 'docs_view=list&docs_query=old'],
  ])('the documents tab’s state %j changes only what it gives', (state, expected) => {
    expect(withDocsState(params('docs_view=list&docs_query=old'), state).toString()).toBe(expected);
  });

  it('unpinning rewrites comma lists as one entry per remaining pin', () => {
    expect(withoutPin(params('doc=4,9&doc=12'), 9).getAll('doc')).toEqual(['4', '12']);
  });
});
