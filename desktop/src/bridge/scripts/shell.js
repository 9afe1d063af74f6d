// `__DESKTOP__.shell`: web, mail and telephone addresses to the system's
// default handler.
(() => {
  const api = window.__DESKTOP__;
  if (!api) return;
  const shell = {
    open: async (path) => api.core.invoke('plugin:shell|open', { path }),
  };
  Object.defineProperty(api, 'shell', { value: Object.freeze(shell), enumerable: true });
})();
