import js from '@eslint/js';
import globals from 'globals';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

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
      // The desktop window replaces native alert/confirm; the client asks for a second click instead.
      'no-restricted-properties': [
        'error',
        { object: 'window', property: 'confirm', message: 'Ask for a second click instead.' },
        { object: 'window', property: 'alert', message: 'Use showToast instead.' },
      ],
      'no-restricted-globals': [
        'error',
        { name: 'confirm', message: 'Ask for a second click instead.' },
        { name: 'alert', message: 'Use showToast instead.' },
      ],
    },
  },
);
