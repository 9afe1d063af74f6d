// The global script interface: `__DESKTOP__` with the bridge's generic call
// and the core modules' namespaces. The dialog, file-system and shell scripts
// attach theirs after it.
(() => {
  const internals = window.__DESKTOP_INTERNALS__;
  if (!internals) return;
  const invoke = (cmd, args = {}, options) => internals.invoke(cmd, args, options);
  const call = (module, command, args) => invoke(`plugin:${module}|${command}`, args);

  // Paths are texts; a "file:" URL object stands for its path.
  const pathText = (path) => {
    if (path instanceof URL) {
      if (path.protocol !== 'file:') throw new TypeError('Must be a file URL.');
      return path.href;
    }
    return path;
  };

  const path = {
    basename: async (path, ext) => call('path', 'basename', { path: pathText(path), ext }),
    dirname: async (path) => call('path', 'dirname', { path: pathText(path) }),
    extname: async (path) => call('path', 'extname', { path: pathText(path) }),
    isAbsolute: async (path) => call('path', 'is_absolute', { path: pathText(path) }),
    join: async (...paths) => call('path', 'join', { paths: paths.map(pathText) }),
    normalize: async (path) => call('path', 'normalize', { path: pathText(path) }),
    resolve: async (...paths) => call('path', 'resolve', { paths: paths.map(pathText) }),
    resolveDirectory: async (directory, path) => call('path', 'resolve_directory', { directory, path }),
  };

  const app = {
    getIdentifier: () => call('app', 'identifier'),
    getName: () => call('app', 'name'),
    getVersion: () => call('app', 'version'),
  };

  // The other core namespaces carry no calls of their own in this shell.
  const namespaces = {
    app,
    core: { invoke },
    dpi: {},
    event: {},
    image: {},
    menu: {},
    mocks: {},
    path,
    tray: {},
    webview: {},
    webviewWindow: {},
    window: {},
  };
  const api = {};
  for (const [name, value] of Object.entries(namespaces)) {
    Object.defineProperty(api, name, { value: Object.freeze(value), enumerable: true });
  }
  Object.defineProperty(window, '__DESKTOP__', {
    value: api,
    writable: false,
    configurable: false,
    enumerable: true,
  });
})();
