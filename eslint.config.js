import js from '@eslint/js';
import globals from 'globals';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

// What a locator or page reads of the page as it stands at that moment.
const PAGE_READS =
  '/^(count|isVisible|isHidden|isEnabled|isDisabled|isChecked|isEditable|innerText|innerHTML|textContent|inputValue|getAttribute|allInnerTexts|allTextContents|title|url)$/';
const PAGE_URL = "CallExpression[callee.property.name='url'][callee.object.name=/^(page|popup|\\w+Page)$/]";
const ONE_SHOT =
  'A one-shot read races the page: use expect.poll(() => …) or a waiting locator (see e2e/README.md).';

// The desktop window replaces native alert/confirm; the client asks for a second click instead.
const NATIVE_DIALOGS = [
  { object: 'window', property: 'confirm', message: 'Ask for a second click instead.' },
  { object: 'window', property: 'alert', message: 'Use showToast instead.' },
];
const CONFIGURED_WAIT =
  "Use expect.poll or Testing Library's waitFor, whose time-outs the test set-up gives.";
const SHORT_BOUND =
  "A bound below the test's own (e2e/support/patience.ts) fails on a loaded machine: leave it out.";
// Limits a test file may give a wait or a test: only longer ones than the test's own.
const SHORT_LIMIT = 'Literal[value<120000]';

export default tseslint.config(
  { ignores: ['dist', 'build', 'dev-dist', 'node_modules', 'coverage', 'desktop'] },
  {
    extends: [js.configs.recommended, ...tseslint.configs.recommended],
    files: ['**/*.{ts,tsx}'],
    languageOptions: { ecmaVersion: 2023, globals: { ...globals.browser, ...globals.node } },
    plugins: { 'react-hooks': reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
      'no-restricted-properties': ['error', ...NATIVE_DIALOGS],
      'no-restricted-globals': [
        'error',
        { name: 'confirm', message: 'Ask for a second click instead.' },
        { name: 'alert', message: 'Use showToast instead.' },
      ],
    },
  },
  {
    // In unit tests these wait a second unless told otherwise, which a loaded machine outlasts.
    files: ['src/**/*.test.{ts,tsx}', 'devbackend/**/*.test.ts', 'scripts/**/*.test.ts'],
    rules: {
      'no-restricted-properties': [
        'error',
        ...NATIVE_DIALOGS,
        { object: 'vi', property: 'waitFor', message: CONFIGURED_WAIT },
        { object: 'vi', property: 'waitUntil', message: CONFIGURED_WAIT },
      ],
    },
  },
  {
    // A page read taken once, right after an action, races the page: wait for it instead.
    files: ['e2e/**/*.ts'],
    rules: {
      'no-restricted-syntax': [
        'error',
        {
          selector: `MemberExpression[property.name='resolves'] > CallExpression.object[callee.name='expect'] > CallExpression.arguments[callee.property.name=${PAGE_READS}]`,
          message: ONE_SHOT,
        },
        {
          selector: `CallExpression[callee.name='expect'] > AwaitExpression.arguments > CallExpression.argument[callee.property.name=${PAGE_READS}]`,
          message: ONE_SHOT,
        },
        // The address, read as it stands (`page.url()` needs no await).
        {
          selector: [
            `CallExpression[callee.name='expect'] > .arguments ${PAGE_URL}`,
            `CallExpression[callee.name='expect'] > ${PAGE_URL}.arguments`,
            `CallExpression[callee.name='expect'] > CallExpression.arguments[callee.name='pathOf']`,
          ].join(', '),
          message: ONE_SHOT,
        },
        {
          selector: [
            `Property[key.name=/^(timeout|testTimeout)$/] > ${SHORT_LIMIT}.value`,
            `CallExpression[callee.property.name=/^(waitFor|evaluate)$/] > ${SHORT_LIMIT}.arguments`,
            `CallExpression[callee.name=/^(it|test)$/] > ${SHORT_LIMIT}.arguments`,
          ].join(', '),
          message: SHORT_BOUND,
        },
      ],
    },
  },
);
