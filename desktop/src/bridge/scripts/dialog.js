// `__DESKTOP__.dialog`: the native file, folder and message dialogs.
(() => {
  const api = window.__DESKTOP__;
  if (!api) return;
  const dialog = {
    open: async (options = {}) => api.core.invoke('plugin:dialog|open', { options: Object.freeze(options) }),
    message: async (message, options = {}) =>
      api.core.invoke('plugin:dialog|message', { message: String(message), title: options.title }),
  };
  Object.defineProperty(api, 'dialog', { value: Object.freeze(dialog), enumerable: true });
})();
