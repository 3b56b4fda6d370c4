// Lint of the window's page (src/ui/web/page/, ES modules in the browser)
// and its unit tests (tests/page/, run by node's test runner).
import js from '@eslint/js';
import globals from 'globals';

export default [
    {
        files: ['src/ui/web/page/**/*.js', 'tests/page/**/*.mjs'],
        ...js.configs.recommended,
    },
    {
        files: ['src/ui/web/page/**/*.js', 'tests/page/**/*.mjs'],
        languageOptions: {
            ecmaVersion: 2022,
            sourceType: 'module',
        },
        rules: {
            'curly': ['error', 'all'],
            'eqeqeq': ['error', 'always', { null: 'ignore' }],
            'no-var': 'error',
            'prefer-const': 'error',
            'no-shadow': 'off',
            'no-unused-vars': ['error', { args: 'after-used', caughtErrors: 'none' }],
        },
    },
    {
        files: ['src/ui/web/page/**/*.js'],
        languageOptions: { globals: globals.browser },
    },
    {
        files: ['tests/page/**/*.mjs'],
        languageOptions: { globals: globals.node },
    },
];
