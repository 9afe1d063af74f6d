import { buildServer } from './server.js';
import { readSettings } from './settings.js';

const settings = readSettings(process.env);
const { app } = await buildServer(settings);
await app.listen({ host: '127.0.0.1', port: settings.port });
console.log(
  `local backend on http://127.0.0.1:${settings.port}${settings.testControl ? ' (test control on)' : ''}`,
);

for (const signal of ['SIGINT', 'SIGTERM'] as const) {
  process.on(signal, () => {
    void app.close().then(() => process.exit(0));
  });
}
