import { buildIdentityServer } from './identity/server.js';
import { buildServer } from './server.js';
import { readSettings } from './settings.js';

const settings = readSettings(process.env);
const { app, ctx } = await buildServer(settings);
const identity = await buildIdentityServer(ctx);
await app.listen({ host: '127.0.0.1', port: settings.port });
await identity.listen({ host: '127.0.0.1', port: settings.identityProvider.port });
console.log(
  `local backend on http://127.0.0.1:${settings.port}${settings.testControl ? ' (test control on)' : ''}`,
);
console.log(`identity-provider tenant on ${settings.identityProvider.origin}`);

for (const signal of ['SIGINT', 'SIGTERM'] as const) {
  process.on(signal, () => {
    void Promise.all([app.close(), identity.close()]).then(() => process.exit(0));
  });
}
