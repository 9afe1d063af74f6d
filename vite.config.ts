import { availableParallelism } from 'node:os';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { VitePWA } from 'vite-plugin-pwa';
import { brandImages } from './scripts/brand-images.ts';
import { pdfRuntime } from './scripts/pdf-runtime-files.ts';
import { PATIENCE_MS } from './src/test/patience.ts';

// Tests wait on events and fake timers, never on the clock, so these limits only bound a hang.
// Files run in worker threads, which start sooner than processes.
const PER_PROJECT = {
  testTimeout: PATIENCE_MS,
  hookTimeout: PATIENCE_MS,
  expect: { poll: { timeout: PATIENCE_MS } },
  pool: 'threads',
} as const;

export default defineConfig({
  plugins: [
    react(),
    tailwindcss(),
    brandImages(),
    pdfRuntime(),
    VitePWA({
      // public/registerSW.js is ours; the plugin only links it and the manifest from the document.
      injectRegister: 'script',
      filename: 'sw.js',
      manifestFilename: 'manifest.webmanifest',
      includeManifestIcons: false,
      manifest: {
        name: 'velbrook',
        short_name: 'velbrook',
        start_url: '/',
        scope: '/',
        display: 'standalone',
        background_color: '#ffffff',
        theme_color: '#ffffff',
        lang: 'en',
        icons: [
          { src: '/icon-192.png', sizes: '192x192', type: 'image/png' },
          { src: '/icon-512.png', sizes: '512x512', type: 'image/png' },
          { src: '/icon-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
        ],
      },
      workbox: {
        globPatterns: ['**/*.{html,js,css,svg,png,woff2}'],
        // The link-preview image is for other sites' crawlers, never for the page.
        globIgnores: ['**/node_modules/**', 'sw.js', 'workbox-*.js', 'og-velbrook.png'],
        // Hashed names change with their content, so they need no revision.
        dontCacheBustURLsMatching: /^(assets|fonts)\//,
        navigateFallback: 'index.html',
        navigateFallbackDenylist: [/^\/api/],
        skipWaiting: true,
        clientsClaim: true,
        cleanupOutdatedCaches: true,
      },
    }),
  ],
  server: { host: '127.0.0.1', port: 5173, strictPort: true },
  preview: { host: '127.0.0.1', port: 4173, strictPort: true },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    sourcemap: false,
    // No preload links for a lazy chunk's imports: the desktop window's engine reads a preloaded
    // file of the shell's origin again when the module asks for it, so each would be read twice
    // and warned about on every start. The browser finds them as it parses the chunk, and the
    // service worker has them at hand after the first visit.
    modulePreload: false,
    rolldownOptions: {
      output: {
        assetFileNames: (asset) =>
          asset.names.some((name) => name.endsWith('.woff2'))
            ? 'fonts/[name]-[hash][extname]'
            : 'assets/[name]-[hash][extname]',
      },
    },
  },
  test: {
    // A file per core: the default leaves one core to the runner, half of a 2-core machine.
    maxWorkers: availableParallelism(),
    projects: [
      {
        // Vitest gives a worker a fixed minute to start, DOM included, which a loaded machine can
        // outlast: only the files that render get a DOM, and the others name it when they need it
        // (`// @vitest-environment jsdom` on their first line).
        extends: true,
        test: {
          name: 'web',
          ...PER_PROJECT,
          environment: 'jsdom',
          include: ['src/**/*.test.tsx'],
          globals: true,
          setupFiles: ['src/test/setup.ts'],
        },
      },
      {
        extends: true,
        test: {
          name: 'web-node',
          ...PER_PROJECT,
          environment: 'node',
          include: ['src/**/*.test.ts'],
          exclude: ['src/**/*.contract.test.ts'],
          globals: true,
          setupFiles: ['src/test/setup-node.ts'],
        },
      },
      {
        // The client's backend wrappers against the local backend, started once for the run.
        extends: true,
        test: {
          name: 'contract',
          ...PER_PROJECT,
          environment: 'node',
          include: ['src/**/*.contract.test.ts'],
          globals: true,
          globalSetup: ['devbackend/src/contractServer.ts'],
        },
      },
      {
        test: {
          name: 'devbackend',
          ...PER_PROJECT,
          environment: 'node',
          globals: true,
          include: ['devbackend/**/*.test.ts', 'scripts/**/*.test.ts'],
        },
      },
    ],
  },
});
