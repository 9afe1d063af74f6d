import { chmod, mkdir, writeFile } from 'node:fs/promises';
import { dirname } from 'node:path';
import { buildIdentityServer } from './identity/server.js';
import { buildServer } from './server.js';
import { readSettings } from './settings.js';

const settings = readSettings(process.env);
const { app, ctx } = await buildServer(settings);
const identity = await buildIdentityServer(ctx);
if (ctx.controlToken) {
  // Written before the port answers, readable by this account only; control calls carry it in
  // the x-control-token header.
  await mkdir(dirname(settings.controlTokenFile), { recursive: true });
  await writeFile(settings.controlTokenFile, ctx.controlToken, { mode: 0o600 });
  await chmod(settings.controlTokenFile, 0o600);
}
await app.listen({ host: '127.0.0.1', port: settings.port });
await identity.listen({ host: '127.0.0.1', port: settings.identityProvider.port });
console.log(`local backend on http://127.0.0.1:${settings.port}`);
if (ctx.controlToken) console.log(`test control on; its token is in ${settings.controlTokenFile}`);
console.log(`identity-provider tenant on ${settings.identityProvider.origin}`);

for (const signal of ['SIGINT', 'SIGTERM'] as const) {
  process.on(signal, () => {
    void Promise.all([app.close(), identity.close()]).then(() => process.exit(0));
  });
}
