// `__DESKTOP__.dialog`: the native file, folder, save and message dialogs.
(() => {
  const api = window.__DESKTOP__;
  if (!api) return;
  const dialog = {
    open: async (options = {}) => api.core.invoke('plugin:dialog|open', { options: Object.freeze(options) }),
    // The chosen file's path, or null when cancelled.
    save: async (options = {}) => api.core.invoke('plugin:dialog|save', { options: Object.freeze(options) }),
    message: async (message, options = {}) =>
      api.core.invoke('plugin:dialog|message', { message: String(message), title: options.title }),
  };
  Object.defineProperty(api, 'dialog', { value: Object.freeze(dialog), enumerable: true });
})();
