// Starts the local backend (with its test control surface) and its identity-provider tenant,
// and serves the built client.
import { existsSync } from 'node:fs';
import { preview } from 'vite';
import { buildIdentityServer } from '../../devbackend/src/identity/server';
import { buildServer } from '../../devbackend/src/server';
import { readSettings } from '../../devbackend/src/settings';
import { readPlaywrightFeatures } from './browser';
import { BACKEND_PORT, CLIENT, CLIENT_PORT, DIST, IDP_PORT } from './ports';

export default async function setup() {
  if (!existsSync(`${DIST}/index.html`)) throw new Error(`${DIST}/ is missing: run \`npm run build\` first`);
  const { app, ctx } = await buildServer(
    readSettings({
      ...process.env,
      DEVBACKEND_TEST_CONTROL: '1',
      // Answers stream as fast as they can; a test that needs a slow one asks the control surface.
      DEVBACKEND_CHAT_PACE_MS: '0',
      PORT: String(BACKEND_PORT),
      IDP_PORT: String(IDP_PORT),
      DEVBACKEND_CORS_ORIGINS: CLIENT,
      DEVBACKEND_CLIENT_ORIGIN: CLIENT,
    }),
  );
  // The test files run in workers started after this, which inherit it.
  process.env.E2E_CONTROL_TOKEN = ctx.controlToken!;
  const identity = await buildIdentityServer(ctx);
  await app.listen({ host: '127.0.0.1', port: BACKEND_PORT });
  await identity.listen({ host: '127.0.0.1', port: IDP_PORT });
  const server = await preview({
    configFile: 'vite.config.ts',
    preview: { host: '127.0.0.1', port: CLIENT_PORT, strictPort: true },
    build: { outDir: DIST },
    logLevel: 'warn',
  });
  // The browsers the files launch turn off what Playwright does, as they are told here once.
  await readPlaywrightFeatures();
  return async () => {
    await new Promise<void>((resolve) => server.httpServer.close(() => resolve()));
    await Promise.all([app.close(), identity.close()]);
  };
}
