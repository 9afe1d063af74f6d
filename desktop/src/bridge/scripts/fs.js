// `__DESKTOP__.fs`: directory listings, file reads and metadata inside the
// file-system scope.
(() => {
  const api = window.__DESKTOP__;
  if (!api) return;
  const pathText = (path) => {
    if (path instanceof URL) {
      if (path.protocol !== 'file:') throw new TypeError('Must be a file URL.');
      return path.href;
    }
    return path;
  };
  const call = (command, path, options) =>
    api.core.invoke(`plugin:fs|${command}`, { path: pathText(path), options });
  const fs = {
    readDir: async (path, options) => call('read_dir', path, options),
    // The bytes arrive as an array buffer, apart from the reply (bridge/byte_transport.hpp).
    readFile: async (path, options) => new Uint8Array(await call('read_file', path, options)),
    stat: async (path, options) => call('stat', path, options),
  };
  Object.defineProperty(api, 'fs', { value: Object.freeze(fs), enumerable: true });
})();
